// qeb2g: the Tsyganenko 1996 (T96) model of the external magnetospheric field.
//
// The model's interface is single precision: positions, tilt, the four driving
// parameters and the result are floats.  Inside, every derived quantity is a
// double, except the Earth's dipole field, which is single precision
// throughout.
//
// State: the parameter block and the caches of the dipole field, the Region-2
// tilt and the blending step are thread_local, so one thread sees exactly the
// model's cache behaviour and threads are independent of one another.  They
// belong to these entry points alone: the batches, fields and traces
// evaluate the model without them (a thread's first call's bits).
//
// Reference: N. A. Tsyganenko, "Effects of the solar wind conditions on the
// global magnetospheric configuration as deduced from data-based field
// models", Proc. ICS-3, ESA SP-389, 181 (1996); N. A. Tsyganenko and
// D. P. Stern, J. Geophys. Res. 101, 27187 (1996).
#pragma once

namespace qeb2g::t96 {

// The four driving parameters of one evaluation, in this order.
struct T96Params {
  float pdyn = 0.0f;    // solar-wind dynamic pressure, nPa
  float dst = 0.0f;     // Dst index, nT
  float by_imf = 0.0f;  // interplanetary field, GSM y component, nT
  float bz_imf = 0.0f;  // interplanetary field, GSM z component, nT
};

// t96_call: external field of the T96 model at one point.
//   position  GSM x, y, z, Earth radii
//   tilt      dipole tilt angle, radians
//   pdyn      solar-wind dynamic pressure, nPa (model domain: > 0)
//   dst       Dst index, nT
//   by_imf    IMF GSM y component, nT
//   bz_imf    IMF GSM z component, nT
//   result    written: external field bx, by, bz, GSM, nT
// Returns 0.
// Notes: stores the four parameters in this thread's parameter block, then
//   evaluates t96_field with that block.
int t96_call(const float position[3], float tilt, float pdyn, float dst, float by_imf,
             float bz_imf, float result[3]);

// t96_field: the T96 driver.
//   params    the four driving parameters
//   tilt      dipole tilt angle, radians
//   x, y, z   GSM position, Earth radii
//   bx,by,bz  written: external field, GSM, nT
// Returns 0.
// Notes: inside the model magnetopause (sigma < 1.075) the sum of the dipole
//   shielding, ring current, two tail modes, Region-1 and Region-2 currents and
//   the interconnection field, each with its amplitude, at the pressure-scaled
//   position; in the boundary layer 1.075 <= sigma < 1.085 that sum blended
//   with the outside field; outside, the damped interplanetary field minus the
//   dipole field.  Outside the domain (pdyn <= 0, or any non-finite position,
//   tilt or parameter) the result is NaN and no cache is read or written.
//   The field is finite for |tilt| <= 1.5 rad at every point at least 1 RE
//   from the origin and pdyn >= 0.1 nPa.  Beyond that the current sheet's
//   bend, whose sine is sin(tilt) f(r) / f(1) at the scaled distance r with
//   f(1 - 0) slightly above f(1), can leave [-1, 1] near the Earth (from about
//   1.53 rad) and diverges at 90 degrees: the model is not defined there.
//   Stored constants: a1..a9 as floats, 0.8 as a float, the clock-angle
//   offset 6.2831853 (below 2 pi).
// Reference: Tsyganenko (1996), the model's driver.
int t96_field(const T96Params& params, float tilt, float x, float y, float z, float& bx,
              float& by, float& bz);

// dipole_field: the Earth's centred, tilted dipole field, single precision.
//   tilt      dipole tilt angle, radians
//   x, y, z   GSM position, Earth radii
//   bx,by,bz  written: dipole field, GSM, nT
// Notes: moment 30574 nT RE^3.  The sine and cosine of the tilt are cached per
//   thread and kept while the tilt stays within 1e-5 of the cached tilt (so a
//   slow drift keeps the first value until it accumulates 1e-5).  A
//   non-finite tilt gives NaN and leaves the cache as it was.
void dipole_field(float tilt, float x, float y, float z, float& bx, float& by, float& bz);

}  // namespace qeb2g::t96
