// Built twice: into t96_reference_test as library_outputs, and with the
// reference build's definitions as reference_outputs (tests/CMakeLists.txt
// sets T96_OUTPUTS_NAME).
#include "t96_outputs.hpp"

#include <cmath>
#include <thread>

#include "qeb2g/t96.hpp"
#include "t96/dipole_shield.hpp"
#include "t96/interconnection.hpp"
#include "t96/region1.hpp"
#include "t96/region2.hpp"
#include "t96/ring_tail.hpp"
#include "t96_cases.hpp"

namespace t96_outputs {

namespace {

void store(const qeb2g::t96::Vec3& v, double out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

std::vector<Outputs> T96_OUTPUTS_NAME() {
  using namespace qeb2g::t96;
  std::vector<Outputs> out;
  // The two tests that call this in one process each get a new thread, so a second call does not
  // start from thread-local state left by the first.
  std::thread t([&out] {
    for (const t96_cases::Case& c : t96_cases::cases()) {
      Outputs o{};
      t96_field(c.params, c.tilt, c.x, c.y, c.z, o.model[0], o.model[1], o.model[2]);
      // The slot numbers must follow kSourceNames, because the reference test picks each source's
      // name and tolerance by the same index.
      store(dipole_shield(c.psi, c.p.x, c.p.y, c.p.z), o.source[0]);
      // Unlike the other sources, this takes the sine of the tilt, and one call fills slots 1 to
      // 3.
      const RingTailField rt = ring_tail_field(std::sin(c.psi), c.p.x, c.p.y, c.p.z);
      store(rt.ring, o.source[1]);
      store(rt.tail2, o.source[2]);
      store(rt.tail3, o.source[3]);
      store(region1_field(c.psi, c.p.x, c.p.y, c.p.z), o.source[4]);
      store(region2_field(c.psi, c.p.x, c.p.y, c.p.z), o.source[5]);
      store(interconnection_field(c.p.x, c.p.y, c.p.z), o.source[6]);
      out.push_back(o);
    }
  });
  // The thread fills out by reference, so it must finish before out is returned.
  t.join();
  return out;
}

}  // namespace t96_outputs
