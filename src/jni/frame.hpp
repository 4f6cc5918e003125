// The common frame of the nine native methods.
//
// Every native method is one straight line:
//   1. check its arguments, in parameter order (require_vec3, require_string):
//      a null reference throws NullPointerException naming the parameter, an
//      array of fewer than three elements IllegalArgumentException;
//   2. open what it needs (DoubleElements, StringChars, new_vec3), in the
//      order its computation's contract gives; a NewDoubleArray or
//      GetStringUTFChars that fails leaves an OutOfMemoryError pending and the
//      method returns at once;
//   3. call exactly one computation of the core with plain doubles;
//   4. close in the contract's order with release(), so values the
//      computation wrote reach the Java arrays.
// Arrays are handled as three-element regions (see DoubleElements); a method
// that returns early writes nothing back, and a string still open is released
// by its destructor.
// With an exception pending a method computes nothing and returns null, 0 or
// (for the satellite query) -1.  No physics lives in src/jni.
#pragma once

#include <jni.h>

#include <string>

#include "common/modified_utf8.hpp"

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

// What a native method does with the first three elements of a Java double[].
enum class Access {
  read,        // an input: copied in, never written back
  write,       // an output: written back on release(), not read
  read_write,  // copied in and written back
};

// The first three elements of a Java double[], copied into a local buffer with
// GetDoubleArrayRegion and written back with SetDoubleArrayRegion on
// release().  Java observes exactly what Get/ReleaseDoubleArrayElements with
// mode 0 would give (the computation reads and writes only these three
// values), at less than half the cost and without copying stale values back
// over a whole input array.  Call only after require_vec3 (or on a new_vec3
// array): a region of three elements of such an array cannot fail, so the
// object is always usable and has nothing to test.
// Without release() (an early return) nothing is written back.
class DoubleElements {
 public:
  DoubleElements(JNIEnv* env, jdoubleArray array, Access access = Access::read_write)
      : env_(env), array_(array), access_(access) {
    if (access_ != Access::write) env_->GetDoubleArrayRegion(array_, 0, 3, values_);
  }
  DoubleElements(const DoubleElements&) = delete;
  DoubleElements& operator=(const DoubleElements&) = delete;

  double* get() { return values_; }
  double& operator[](int i) { return values_[i]; }

  // Writes the three values back (outputs and read-write arrays).
  void release() {
    if (access_ != Access::read) env_->SetDoubleArrayRegion(array_, 0, 3, values_);
  }

 private:
  JNIEnv* env_;
  jdoubleArray array_;
  Access access_;
  double values_[3] = {0, 0, 0};
};

// The characters of a Java String as standard UTF-8, the form file names
// take on the system: GetStringUTFChars (no is-copy flag) gives modified
// UTF-8, whose characters outside the Basic Multilingual Plane (surrogate
// pairs, six bytes) are rewritten as their four-byte sequences; a string
// without them is used as JNI gives it, with no copy.  Test with
// `if (!chars)` right after construction.
class StringChars {
 public:
  StringChars(JNIEnv* env, jstring string)
      : env_(env), string_(string), chars_(env->GetStringUTFChars(string, nullptr)) {
    converted_ = chars_ && standard_utf8(chars_, standard_);
  }
  StringChars(const StringChars&) = delete;
  StringChars& operator=(const StringChars&) = delete;
  ~StringChars() { release(); }

  explicit operator bool() const { return chars_ != nullptr; }
  const char* get() const { return converted_ ? standard_.c_str() : chars_; }

  void release() {
    if (chars_) env_->ReleaseStringUTFChars(string_, chars_);
    chars_ = nullptr;
  }

 private:
  JNIEnv* env_;
  jstring string_;
  const char* chars_;
  std::string standard_;  // the standard form, when it differs
  bool converted_ = false;
};

}  // namespace qeb2g::jni
