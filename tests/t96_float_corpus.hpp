// The inputs over which the 1996 model's float results are stored
// (tests/data/t96_float_outputs.txt): the pinned cases (t96_cases.hpp), the
// single-call benchmark's field-line points and the first 8,000 points of
// the batch benchmark.  A change of the model's last double bits must keep
// every stored float result within 1 ulp and at least 99.99 % of them
// identical (t96_float_outputs_test); the file is written by
// t96_float_outputs_gen with the sources before such a change.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qeb2g/t96.hpp"
#include "t96_cases.hpp"

namespace t96_float_corpus {

struct Input {
  qeb2g::t96::T96Params params;
  float tilt, x, y, z;
};

struct Row {
  Input in;
  float b[3];
};

// The batch benchmark's points (bench/batch_bench.cpp): along dipole field
// lines r = L cos^2(lat), L = 3..10, at local times round the Earth.
inline std::vector<Input> batch_points(int n) {
  const qeb2g::t96::T96Params params{2.5f, -30.0f, 2.0f, -3.0f};
  std::vector<Input> out;
  for (int i = 0; i < n; ++i) {
    const double l = 3 + 7.0 * (i % 97) / 96, lat = -60 + 120.0 * (i % 89) / 88;
    const double phi = 2 * M_PI * (i % 61) / 61, c = std::cos(lat * M_PI / 180), r = l * c * c;
    out.push_back({params, 0.2f, static_cast<float>(r * c * std::cos(phi)),
                   static_cast<float>(r * c * std::sin(phi)), static_cast<float>(r * std::sin(lat * M_PI / 180))});
  }
  return out;
}

inline unsigned bits(float f) {
  unsigned u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

inline float from_bits(unsigned u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// The file: '#' comments; "p pdyn dst by bz tilt" sets the parameters of
// the rows after it; a row is "x y z bx by bz"; every number the bits of a
// float in hexadecimal, so the inputs are read back exactly whatever
// machine wrote them.
inline void write_row(std::FILE* f, const Row& r, const Row* previous) {
  const Input& a = r.in;
  if (!previous || std::memcmp(&previous->in.params, &a.params, sizeof a.params) != 0 ||
      bits(previous->in.tilt) != bits(a.tilt)) {
    std::fprintf(f, "p %08x %08x %08x %08x %08x\n", bits(a.params.pdyn), bits(a.params.dst), bits(a.params.by_imf),
                 bits(a.params.bz_imf), bits(a.tilt));
  }
  std::fprintf(f, "%08x %08x %08x %08x %08x %08x\n", bits(a.x), bits(a.y), bits(a.z), bits(r.b[0]), bits(r.b[1]),
               bits(r.b[2]));
}

// The rows of the file at path; empty if it cannot be read or is malformed.
inline std::vector<Row> read_rows(const char* path) {
  std::vector<Row> rows;
  std::FILE* f = std::fopen(path, "r");
  if (!f) return rows;
  char line[256];
  Row cur{};
  bool have_params = false;
  while (std::fgets(line, sizeof line, f)) {
    unsigned u[6];
    if (line[0] == '#' || line[0] == '\n') continue;
    if (line[0] == 'p') {
      if (std::sscanf(line + 1, "%x %x %x %x %x", &u[0], &u[1], &u[2], &u[3], &u[4]) != 5) {
        rows.clear();
        break;
      }
      cur.in.params = {from_bits(u[0]), from_bits(u[1]), from_bits(u[2]), from_bits(u[3])};
      cur.in.tilt = from_bits(u[4]);
      have_params = true;
      continue;
    }
    if (!have_params || std::sscanf(line, "%x %x %x %x %x %x", &u[0], &u[1], &u[2], &u[3], &u[4], &u[5]) != 6) {
      rows.clear();
      break;
    }
    cur.in.x = from_bits(u[0]);
    cur.in.y = from_bits(u[1]);
    cur.in.z = from_bits(u[2]);
    for (int c = 0; c < 3; ++c) cur.b[c] = from_bits(u[3 + c]);
    rows.push_back(cur);
  }
  std::fclose(f);
  return rows;
}

}  // namespace t96_float_corpus
