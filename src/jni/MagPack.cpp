// Native methods of qeb.mag.MagPack: sidereal angle and magnetic coordinates.
#include <jni.h>

#include "jni/frame.hpp"
#include "qeb2g/time.hpp"

extern "C" {

JNIEXPORT jdouble JNICALL Java_qeb_mag_MagPack_ghaJNI(JNIEnv*, jclass, jdouble day_0h,
                                                      jdouble fraction) {
  const double jt[2] = {day_0h, fraction};
  return qeb2g::time::gha(jt);
}

}  // extern "C"
