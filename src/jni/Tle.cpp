// Native method of qeb.object.Tle: satellite position from an element-set file.
#include <jni.h>

#include "jni/frame.hpp"
#include "qeb2g/orbit.hpp"

extern "C" {

// Looks up a satellite's position and velocity at a given time and hands back the core's status.
// Both arrays are written whatever that status is, so callers must test it before using them.
JNIEXPORT jint JNICALL Java_qeb_object_Tle_getSatPosJNI(JNIEnv* env, jclass, jstring file,
                                                        jdouble mjd, jdoubleArray pos,
                                                        jdoubleArray vel) {
  using namespace qeb2g::jni;
  if (!require_string(env, file, "file") || !require_vec3(env, pos, "pos") ||
      !require_vec3(env, vel, "vel")) {
    return -1;
  }
  DoubleElements position(env, pos, Access::write);
  DoubleElements velocity(env, vel, Access::write);
  StringChars name(env, file);
  // Returning here skips both releases, so pos and vel keep their old contents.
  if (!name) return -1;
  const int status = qeb2g::orbit::sat_pos(name.get(), mjd, position.get(), velocity.get());
  name.release();
  position.release();
  velocity.release();
  return status;
}

}  // extern "C"
