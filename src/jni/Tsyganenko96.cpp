// Native method of qeb.mag.model.Tsyganenko96: the 1996 model's external field.
#include <jni.h>

#include "jni/frame.hpp"
#include "qeb2g/t96.hpp"

extern "C" {

// The model's interface is single precision: the five scalars and the three
// position elements are rounded to the nearest float, and the three float
// results are widened back into the field array.
JNIEXPORT void JNICALL Java_qeb_mag_model_Tsyganenko96_tsyganenko96JNI(
    JNIEnv* env, jclass, jdoubleArray gsm, jdouble tilt, jdouble pdyn, jdouble dst,
    jdouble by_imf, jdouble bz_imf, jdoubleArray field) {
  using namespace qeb2g::jni;
  if (!require_vec3(env, gsm, "gsm") || !require_vec3(env, field, "field")) return;
  const float tilt_f = static_cast<float>(tilt);
  const float pdyn_f = static_cast<float>(pdyn);
  const float dst_f = static_cast<float>(dst);
  const float by_f = static_cast<float>(by_imf);
  const float bz_f = static_cast<float>(bz_imf);
  DoubleElements position(env, gsm, Access::read);
  DoubleElements out(env, field, Access::write);
  const float xyz[3] = {static_cast<float>(position[0]), static_cast<float>(position[1]),
                        static_cast<float>(position[2])};
  float b[3];
  qeb2g::t96::t96_call(xyz, tilt_f, pdyn_f, dst_f, by_f, bz_f, b);
  out[0] = b[0];
  out[1] = b[1];
  out[2] = b[2];
  position.release();
  out.release();
}

}  // extern "C"
