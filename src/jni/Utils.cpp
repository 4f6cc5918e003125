// Native methods of qeb.util.Utils: Sun and Earth position vectors.
#include <jni.h>

#include "jni/frame.hpp"
#include "qeb2g/solar.hpp"

namespace {

using namespace qeb2g::jni;

// new double[3] filled by `compute` for the jtime (day at 0h, fraction).
template <void (*compute)(const double[2], double[3])>
jdoubleArray vec3_of_jtime(JNIEnv* env, jdouble day_0h, jdouble fraction) {
  jdoubleArray result = new_vec3(env);
  if (!result) return nullptr;
  DoubleElements out(env, result, Access::write);
  const double jt[2] = {day_0h, fraction};
  compute(jt, out.get());
  out.release();
  return result;
}

}  // namespace

extern "C" {

JNIEXPORT jdoubleArray JNICALL Java_qeb_util_Utils_earthJNI(JNIEnv* env, jclass, jdouble day_0h,
                                                            jdouble fraction) {
  return vec3_of_jtime<qeb2g::time::earth_vect>(env, day_0h, fraction);
}

JNIEXPORT jdoubleArray JNICALL Java_qeb_util_Utils_sun_1vectJNI(JNIEnv* env, jclass,
                                                                jdouble day_0h, jdouble fraction) {
  return vec3_of_jtime<qeb2g::time::sun_vect>(env, day_0h, fraction);
}

}  // extern "C"
