// Native methods of qeb.mag.MagPack: sidereal angle and magnetic coordinates.
#include <jni.h>

#include "jni/frame.hpp"
#include "qeb2g/magcoords.hpp"
#include "qeb2g/time.hpp"

extern "C" {

// Passes jtime pairs and three-element vectors between Java and the core. The sidereal angle needs
// only a stack array in the order day, fraction; the two conversions each return a new array,
// filled through a local buffer.
JNIEXPORT jdouble JNICALL Java_qeb_mag_MagPack_ghaJNI(JNIEnv*, jclass, jdouble day_0h,
                                                      jdouble fraction) {
  const double jt[2] = {day_0h, fraction};
  return qeb2g::time::gha(jt);
}

JNIEXPORT jdoubleArray JNICALL Java_qeb_mag_MagPack_smtomlat(JNIEnv* env, jclass,
                                                             jdoubleArray sm) {
  using namespace qeb2g::jni;
  if (!require_vec3(env, sm, "sm")) return nullptr;
  DoubleElements in(env, sm, Access::read);
  jdoubleArray result = new_vec3(env);
  if (!result) return nullptr;
  DoubleElements out(env, result, Access::write);
  // The result array holds altitude, latitude and local time, in that order.
  qeb2g::mag::sm_to_mlat(in.get(), out[0], out[1], out[2]);
  in.release();
  out.release();
  return result;
}

JNIEXPORT jdoubleArray JNICALL Java_qeb_mag_MagPack_mlatToSM(JNIEnv* env, jclass, jdouble alt,
                                                             jdouble mlat, jdouble mlt) {
  using namespace qeb2g::jni;
  jdoubleArray result = new_vec3(env);
  if (!result) return nullptr;
  DoubleElements out(env, result, Access::write);
  qeb2g::mag::mlat_to_sm(alt, mlat, mlt, out.get());
  // Until this call the values exist only in the local buffer and the Java array still holds
  // zeros.
  out.release();
  return result;
}

}  // extern "C"
