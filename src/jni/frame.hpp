// The common frame of the nine native methods.
//
// Every native method is one straight line:
//   1. check its arguments, in parameter order (require_vec3, require_string):
//      a null reference throws NullPointerException naming the parameter, an
//      array of fewer than three elements IllegalArgumentException;
//   2. open what it needs (DoubleElements, StringChars, new_vec3), in the
//      order its computation's contract gives; every Get/New that fails leaves
//      an OutOfMemoryError pending and the method returns at once;
//   3. call exactly one computation of the core with plain doubles;
//   4. close in the contract's order with release(): mode 0, so values the
//      computation wrote (and inputs, unchanged) reach the Java arrays.
// Anything still open when a method returns early is released by the
// destructor with JNI_ABORT: nothing is written back on a failed call.
// With an exception pending a method computes nothing and returns null, 0 or
// (for the satellite query) -1.  No physics lives in src/jni.
#pragma once

#include <jni.h>

namespace qeb2g::jni {

// Checks that `array` is non-null and holds at least three elements; on
// failure throws (NullPointerException / IllegalArgumentException naming
// `name`) and returns false.
bool require_vec3(JNIEnv* env, jdoubleArray array, const char* name);

// Checks that `string` is non-null; on failure throws NullPointerException
// naming `name` and returns false.
bool require_string(JNIEnv* env, jstring string, const char* name);

// A new double[3], or nullptr with an OutOfMemoryError pending.
jdoubleArray new_vec3(JNIEnv* env);

// The elements of a Java double[], opened with GetDoubleArrayElements (no
// is-copy flag).  Test with `if (!elements)` right after construction.
class DoubleElements {
 public:
  DoubleElements(JNIEnv* env, jdoubleArray array)
      : env_(env), array_(array), elements_(env->GetDoubleArrayElements(array, nullptr)) {}
  DoubleElements(const DoubleElements&) = delete;
  DoubleElements& operator=(const DoubleElements&) = delete;
  ~DoubleElements() {
    if (elements_) env_->ReleaseDoubleArrayElements(array_, elements_, JNI_ABORT);
  }

  explicit operator bool() const { return elements_ != nullptr; }
  double* get() const { return elements_; }
  double& operator[](int i) const { return elements_[i]; }

  // Closes the elements with release mode 0 (copy back and free).
  void release() {
    env_->ReleaseDoubleArrayElements(array_, elements_, 0);
    elements_ = nullptr;
  }

 private:
  JNIEnv* env_;
  jdoubleArray array_;
  jdouble* elements_;
};

// The modified-UTF-8 characters of a Java String (GetStringUTFChars, no
// is-copy flag).  Test with `if (!chars)` right after construction.
class StringChars {
 public:
  StringChars(JNIEnv* env, jstring string)
      : env_(env), string_(string), chars_(env->GetStringUTFChars(string, nullptr)) {}
  StringChars(const StringChars&) = delete;
  StringChars& operator=(const StringChars&) = delete;
  ~StringChars() { release(); }

  explicit operator bool() const { return chars_ != nullptr; }
  const char* get() const { return chars_; }

  void release() {
    if (chars_) env_->ReleaseStringUTFChars(string_, chars_);
    chars_ = nullptr;
  }

 private:
  JNIEnv* env_;
  jstring string_;
  const char* chars_;
};

}  // namespace qeb2g::jni
