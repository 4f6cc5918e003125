// The shared shape of tsyganenko87JNI and tsyganenko89JNI: GSM position in,
// activity level and dipole tilt as doubles, field out.
#pragma once

#include <jni.h>

#include "jni/frame.hpp"

namespace qeb2g::jni {

using TiltFieldModel = int (*)(const double pos[3], double level, double sps, double cps,
                               double b[3]);

// Checks gsm and field, opens the position array, then the field array,
// calls `model`, closes the position array, then the field array.
template <TiltFieldModel model>
void tilt_field(JNIEnv* env, jdoubleArray gsm, jdouble level, jdouble sps, jdouble cps,
                jdoubleArray field) {
  if (!require_vec3(env, gsm, "gsm") || !require_vec3(env, field, "field")) return;
  DoubleElements pos(env, gsm, Access::read);
  DoubleElements b(env, field, Access::write);
  model(pos.get(), level, sps, cps, b.get());
  pos.release();
  b.release();
}

}  // namespace qeb2g::jni
