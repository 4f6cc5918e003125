#include "jni/frame.hpp"

#include <cstdio>

namespace qeb2g::jni {
namespace {

// Throws a new exception of `class_name` with `text`.  If the class cannot be
// found, FindClass has already left a NoClassDefFoundError pending.
void throw_new(JNIEnv* env, const char* class_name, const char* text) {
  jclass cls = env->FindClass(class_name);
  if (cls == nullptr) return;
  env->ThrowNew(cls, text);
  env->DeleteLocalRef(cls);
}

}  // namespace

bool require_vec3(JNIEnv* env, jdoubleArray array, const char* name) {
  if (array == nullptr) {
    throw_new(env, "java/lang/NullPointerException", name);
    return false;
  }
  const jsize length = env->GetArrayLength(array);
  if (length < 3) {
    char text[160];
    std::snprintf(text, sizeof text, "%s: needs at least 3 elements, has %d", name,
                  static_cast<int>(length));
    throw_new(env, "java/lang/IllegalArgumentException", text);
    return false;
  }
  return true;
}

bool require_string(JNIEnv* env, jstring string, const char* name) {
  if (string != nullptr) return true;
  throw_new(env, "java/lang/NullPointerException", name);
  return false;
}

jdoubleArray new_vec3(JNIEnv* env) { return env->NewDoubleArray(3); }

}  // namespace qeb2g::jni
