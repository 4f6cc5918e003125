// Native method of qeb.mag.model.Tsyganenko89: the 1989 external field model.
#include <jni.h>

#include "jni/tilt_field.hpp"
#include "qeb2g/t89.hpp"

extern "C" {

JNIEXPORT void JNICALL Java_qeb_mag_model_Tsyganenko89_tsyganenko89JNI(
    JNIEnv* env, jclass, jdoubleArray gsm, jdouble level, jdouble sin_tilt, jdouble cos_tilt,
    jdoubleArray field) {
  qeb2g::jni::tilt_field<qeb2g::mag::t89_field>(env, gsm, level, sin_tilt, cos_tilt, field);
}

}  // extern "C"
