// The 1996 model's plain transcription gives the same bits as its first,
// straightforward build.
//
// This program is built against the reference build of src/t96 (every
// elementary function from the C library, lane by lane; see
// tests/CMakeLists.txt), which t96_reference_test in turn compares the
// library's build with.  A fixed, generated set of a few thousand cases
// (tests/t96_cases.hpp) is evaluated by t96_field and by each field source
// it calls; the exact bits of every result are hashed (64-bit FNV-1a over the
// IEEE representations, little-endian, any NaN hashed as one token).  The
// reference file holds one hash per case over all its results and one hash
// per result kind over all cases, so a change of a single bit anywhere fails
// and the message says which case and which kind.
//
// The reference file tests/data/t96_bitexact_hashes.txt was written by this
// program from the model's straightforward build (commit 2c3e68f, before the
// evaluation-order-preserving speed-ups) with QEB2G_T96_BITEXACT_WRITE set to
// its path; it is not to be written from a later build.  The results depend
// on the C library's sin, cos, exp, log, atan, atan2, asin and pow, so the
// reference holds for the library it was written with (glibc 2.36, x86-64).

#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/t96.hpp"
#include "t96/dipole_shield.hpp"
#include "t96/elementary.hpp"
#include "t96/interconnection.hpp"
#include "t96/region1.hpp"
#include "t96/region2.hpp"
#include "t96/ring_tail.hpp"
#include "t96/tables/region1.hpp"
#include "t96/tables/region2.hpp"
#include "t96/tables/ring_tail.hpp"
#include "t96_cases.hpp"

namespace {

using namespace qeb2g::t96;
using t96_cases::Case;
using t96_cases::cases;

const char* const kReference = QEB2G_TEST_DATA_DIR "/t96_bitexact_hashes.txt";

// 64-bit FNV-1a.
struct Hash {
  std::uint64_t h = 14695981039346656037ull;
  void bytes(const void* p, std::size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= c[i];
      h *= 1099511628211ull;
    }
  }
  void add(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    if (std::isnan(v)) u = 0x7ff8000000000000ull;
    add(u);
  }
  void add(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    if (std::isnan(v)) u = 0x7fc00000u;
    unsigned char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
    bytes(b, 4);
  }
  void add(std::uint64_t v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    bytes(b, 8);
  }
  void add(const Vec3& v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
};

// The kinds of result hashed, in the order of the reference file: the model,
// its five sources, their building blocks at the case's point, and (case 0
// only) the building blocks at special points.
constexpr int kKinds = 8;
const char* const kKindNames[kKinds] = {"t96_field",     "dipole_shield", "ring_tail_field",
                                        "region1_field", "region2_field", "interconnection_field",
                                        "pieces",        "special_points"};

// The building blocks of the sources, each through its own entry point:
// both Region-1 bases, the Region-2 representations, the three sheet
// currents, the raw-table shields (n = 1 to 4), loops, dipole lines and
// conical harmonics.
void add_pieces(Hash& h, const Vec3& p, double psi) {
  Vec3 l[26], k[79], cb[5];
  region1_loop_basis(p.x, p.y, p.z, psi, l);
  region1_conical_basis(p.x, p.y, p.z, psi, k);
  for (const Vec3& v : l) h.add(v);
  for (const Vec3& v : k) h.add(v);
  h.add(region1_shield(psi, p.x, p.y, p.z));
  h.add(region1_high_latitude(p.x, p.y, p.z, psi));
  h.add(region1_plasma_sheet(p.x, p.y, p.z, psi));

  h.add(region2_xi(p.x, p.y, p.z));
  h.add(region2_inner(p.x, p.y, p.z));
  h.add(region2_outer(p.x, p.y, p.z));
  h.add(region2_sheet(p.x, p.y, p.z));
  h.add(region2_shield(p.x, p.y, p.z, psi));

  const double sps = std::sin(psi);
  const SheetGeometry g = sheet_geometry_at(sps, p.x, p.y, p.z);
  h.add(ring_current_field(g, p.x, p.y, p.z));
  h.add(tail_mode2_field(g, p.x, p.y, p.z));
  double bx, bz;
  tail_mode3_field(g, p.x, p.z, bx, bz);
  h.add(bx);
  h.add(bz);
  h.add(sheet_shield_field(tables::tail2_shield, p.x, p.y, p.z, sps));

  using namespace tables;
  for (int n = 1; n <= 4; ++n) {
    h.add(box_harmonic_shield(psi, p.x, p.y, p.z, n, region1_shield_amp, region1_shield_p,
                              region1_shield_r, region1_shield_q, region1_shield_s));
  }
  h.add(box_harmonic_shield(psi, p.x, p.y, p.z, 3, ring_shield, ring_shield + 36, ring_shield + 39,
                            ring_shield + 42, ring_shield + 45));
  h.add(box_harmonic_shield(psi, p.x, p.y, p.z, 2, region2_shield_amp, region2_shield_p,
                            region2_shield_r, region2_shield_q, region2_shield_s));

  h.add(loop_field(p.x, p.y, p.z, 1.7));
  h.add(crossed_loops_field(p.x, p.y, p.z, 0.4, 1.3, psi + 0.8));
  h.add(four_loops_field(p.x, p.y, p.z, -1.0, 2.0, 0.5, 2.2, psi + 0.5, 1.1));
  h.add(dipole_line_field(p.x, p.y, p.z, 0));
  h.add(dipole_line_field(p.x, p.y, p.z, 1));
  conical_harmonics(p.x, p.y, p.z, 5, cb);
  for (const Vec3& v : cb) h.add(v);
}

// Points where the building blocks take their special branches: loop axes
// (rho = 0, rho = 1e-6 exactly, just above), one loop of a crossed pair on
// its axis and the other off it, a four-loop system's first loop centre and
// axis, the x axis and the planes y = 0, z = 0 for the sources.
void add_special_points(Hash& h) {
  const double axis_rho[] = {0.0, 5e-7, 1e-6, 1.0000001e-6, 1e-3};
  for (double rho : axis_rho) {
    for (double z : {-2.0, 0.0, 0.7, 3.0}) {
      h.add(loop_field(rho, 0.0, z, 2.0));
      h.add(loop_field(0.0, rho, z, 0.5));
    }
  }
  const double xc = 0.4, a = 1.3, alpha = 0.6;
  for (double t : {0.5, 1.0, 2.5}) {
    // y1 = y cos(alpha) - z sin(alpha) nearly 0 (loop 1 on or next to its
    // axis), y2 not.
    const double z = t * std::cos(alpha), y = t * std::sin(alpha);
    h.add(crossed_loops_field(xc, y, z, xc, a, alpha));
    h.add(crossed_loops_field(xc, -y, z, xc, a, alpha));
    h.add(crossed_loops_field(xc, 0.0, 0.0, xc, a, alpha));
    h.add(crossed_loops_field(xc, 0.0, t, xc, a, 0.0));
  }
  for (double z : {-1.0, 0.5, 2.0}) {
    h.add(four_loops_field(-1.0, 2.0, z, -1.0, 2.0, 0.5, 2.2, 0.0, 0.0));
    h.add(four_loops_field(-1.0, -2.0, z, -1.0, 2.0, 0.5, 2.2, 0.0, 0.0));
  }
  const Vec3 points[] = {{-5, 0, 0}, {3, 0, 0},  {-7, 0, 2}, {-7, 2, 0},  {0, 0, 4},
                         {0, 3, 0},  {-9, 0, -1}, {6, 0, 0}, {-4.5, 0, 0}, {0.0774, 0, 1}};
  for (const Vec3& p : points) {
    for (double psi : {0.0, 0.3, -0.4}) {
      h.add(dipole_shield(psi, p.x, p.y, p.z));
      const RingTailField rt = ring_tail_field(std::sin(psi), p.x, p.y, p.z);
      h.add(rt.ring);
      h.add(rt.tail2);
      h.add(rt.tail3);
      h.add(region1_field(psi, p.x, p.y, p.z));
      h.add(region2_field(psi, p.x, p.y, p.z));
      h.add(interconnection_field(p.x, p.y, p.z));
      add_pieces(h, p, psi);
    }
  }
}

struct CaseHashes {
  std::uint64_t all;                          // every result of the case
  std::array<std::uint64_t, kKinds> kinds{};  // per kind, this case alone
};

// Evaluates one case; the calls follow the case order, so the per-thread
// caches (dipole tilt, Region-2 tilt, blend step) see the same history in
// every run started on a fresh thread.
CaseHashes evaluate(const Case& c, bool with_special_points) {
  CaseHashes h;
  Hash all;
  std::array<Hash, kKinds> kind;

  float b[3];
  t96_field(c.params, c.tilt, c.x, c.y, c.z, b[0], b[1], b[2]);
  for (float v : b) kind[0].add(v);

  kind[1].add(dipole_shield(c.psi, c.p.x, c.p.y, c.p.z));
  const RingTailField rt = ring_tail_field(std::sin(c.psi), c.p.x, c.p.y, c.p.z);
  kind[2].add(rt.ring);
  kind[2].add(rt.tail2);
  kind[2].add(rt.tail3);
  kind[3].add(region1_field(c.psi, c.p.x, c.p.y, c.p.z));
  kind[4].add(region2_field(c.psi, c.p.x, c.p.y, c.p.z));
  kind[5].add(interconnection_field(c.p.x, c.p.y, c.p.z));
  add_pieces(kind[6], c.p, c.psi);
  if (with_special_points) add_special_points(kind[7]);

  for (int k = 0; k < kKinds; ++k) {
    h.kinds[k] = kind[k].h;
    all.add(kind[k].h);
  }
  h.all = all.h;
  return h;
}

struct Results {
  std::uint64_t inputs;                       // hash of the cases themselves
  std::vector<std::uint64_t> per_case;        // CaseHashes::all, case by case
  std::array<std::uint64_t, kKinds> per_kind; // each kind over all cases
};

Results run_all() {
  Results r;
  std::thread t([&r] {
    const std::vector<Case> cs = cases();
    Hash inputs;
    std::array<Hash, kKinds> kind;
    for (const Case& c : cs) {
      inputs.add(c.p);
      inputs.add(c.psi);
      inputs.add(c.params.pdyn);
      inputs.add(c.params.dst);
      inputs.add(c.params.by_imf);
      inputs.add(c.params.bz_imf);
      const CaseHashes h = evaluate(c, &c == &cs.front());
      r.per_case.push_back(h.all);
      for (int k = 0; k < kKinds; ++k) kind[k].add(h.kinds[k]);
    }
    r.inputs = inputs.h;
    for (int k = 0; k < kKinds; ++k) r.per_kind[k] = kind[k].h;
  });
  t.join();
  return r;
}

std::string hex(std::uint64_t v) {
  char s[17];
  std::snprintf(s, sizeof s, "%016" PRIx64, v);
  return s;
}

void write_reference(const Results& r, const char* path) {
  std::ofstream f(path);
  f << "# T96 bit-exact reference: FNV-1a 64 hashes, see tests/t96_bitexact_test.cpp\n";
  f << "inputs " << hex(r.inputs) << "\n";
  for (int k = 0; k < kKinds; ++k) f << "kind " << kKindNames[k] << " " << hex(r.per_kind[k]) << "\n";
  for (std::uint64_t h : r.per_case) f << hex(h) << "\n";
}

struct Reference {
  std::string inputs;
  std::array<std::string, kKinds> per_kind;
  std::vector<std::string> per_case;
};

bool read_reference(Reference& ref) {
  std::ifstream f(kReference);
  if (!f) return false;
  std::string line;
  int kinds = 0;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "inputs") {
      in >> ref.inputs;
    } else if (word == "kind") {
      std::string name, h;
      in >> name >> h;
      for (int k = 0; k < kKinds; ++k) {
        if (name == kKindNames[k]) {
          ref.per_kind[k] = h;
          ++kinds;
        }
      }
    } else {
      ref.per_case.push_back(word);
    }
  }
  return kinds == kKinds;
}

TEST(T96BitExact, EveryResultHasTheReferenceBits) {
  const Results r = run_all();
  if (const char* path = std::getenv("QEB2G_T96_BITEXACT_WRITE")) {
    write_reference(r, path);
    GTEST_SKIP() << "reference written to " << path;
  }
  Reference ref;
  ASSERT_TRUE(read_reference(ref)) << "cannot read " << kReference;
  ASSERT_EQ(ref.inputs, hex(r.inputs)) << "the generated cases differ from the reference's";
  ASSERT_EQ(ref.per_case.size(), r.per_case.size());

  for (int k = 0; k < kKinds; ++k) {
    EXPECT_EQ(ref.per_kind[k], hex(r.per_kind[k])) << kKindNames[k] << " differs in some case";
  }
  const std::vector<Case> cs = cases();
  int reported = 0;
  for (std::size_t i = 0; i < r.per_case.size(); ++i) {
    if (ref.per_case[i] == hex(r.per_case[i])) continue;
    const Case& c = cs[i];
    if (++reported <= 20) {
      ADD_FAILURE() << "case " << i << ": point (" << c.p.x << ", " << c.p.y << ", " << c.p.z
                    << "), tilt " << c.psi << ", pdyn " << c.params.pdyn << ", dst " << c.params.dst
                    << ", by " << c.params.by_imf << ", bz " << c.params.bz_imf << ": want hash "
                    << ref.per_case[i] << ", got " << hex(r.per_case[i]);
    }
  }
  EXPECT_EQ(reported, 0) << "cases whose results changed";
}

}  // namespace
