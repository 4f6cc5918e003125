// Native method of qeb.mag.model.Tsyganenko87: the 1987 external field model.
#include <jni.h>

#include "jni/tilt_field.hpp"
#include "qeb2g/t87.hpp"

extern "C" {

JNIEXPORT void JNICALL Java_qeb_mag_model_Tsyganenko87_tsyganenko87JNI(
    JNIEnv* env, jclass, jdoubleArray gsm, jdouble level, jdouble sin_tilt, jdouble cos_tilt,
    jdoubleArray field) {
  qeb2g::jni::tilt_field<qeb2g::mag::t87_field>(env, gsm, level, sin_tilt, cos_tilt, field);
}

}  // extern "C"
