// Decoding of a fuzz input into a sequence of calls.
//
// An input is a run of records: one selector byte, then the raw bytes of the
// call's arguments, little-endian, each in its own type (8-byte doubles,
// 4-byte floats, 4-byte ints, single bytes), so that libFuzzer's mutations of
// those bytes reach NaN, the infinities, huge, subnormal and signed-zero
// values.  A selector with its top bit set asks for the compact form of a
// call instead: every real argument is then two bytes, mapped linearly onto
// the physical range of that argument, which keeps mutations inside the
// models' domain.  A record cut short by the end of the input is dropped.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qeb2g::fuzz {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}

  // False once a read ran past the end; every later read gives 0.
  bool ok() const { return ok_; }
  bool empty() const { return n_ == 0; }

  template <class T>
  T raw() {
    T v{};
    if (!ok_ || n_ < sizeof(T)) {
      ok_ = false;
      return v;
    }
    std::memcpy(&v, p_, sizeof(T));
    p_ += sizeof(T);
    n_ -= sizeof(T);
    return v;
  }

  std::uint8_t byte() { return raw<std::uint8_t>(); }

  // A value in [lo, hi] from two bytes (0 gives lo, 65535 gives hi).
  double scaled(double lo, double hi) {
    const double u = raw<std::uint16_t>() / 65535.0;
    return lo + (hi - lo) * u;
  }

  // A double: raw when `compact` is false, else scaled onto [lo, hi].
  double real(bool compact, double lo, double hi) {
    return compact ? scaled(lo, hi) : raw<double>();
  }

  // A float: raw when `compact` is false, else scaled onto [lo, hi].
  float real_f(bool compact, double lo, double hi) {
    return compact ? static_cast<float>(scaled(lo, hi)) : raw<float>();
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
  bool ok_ = true;
};

// The same bits, or both NaN (a NaN's payload is not part of any contract).
inline bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline bool same(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

template <class T>
bool same3(const T a[3], const T b[3]) {
  return same(a[0], b[0]) && same(a[1], b[1]) && same(a[2], b[2]);
}

template <class T>
bool all_finite(const T* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

template <class T>
bool all_nan(const T* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isnan(v[i])) return false;
  return true;
}

// Largest magnitude of n values (NaN if any is NaN).
template <class T>
double max_abs(const T* v, int n) {
  double m = 0.0;
  for (int i = 0; i < n; ++i) {
    const double a = std::fabs(static_cast<double>(v[i]));
    if (std::isnan(a)) return a;
    if (a > m) m = a;
  }
  return m;
}

// A broken property: named on standard error, then libFuzzer records the
// input as a crash.
[[noreturn]] inline void violated(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

inline void require(bool property, const char* what) {
  if (!property) violated(what);
}

// A batch call's result: 0, or -1 when no worker thread could be started
// (then there is nothing to compare).  True when the batch ran.
inline bool batch_ran(int rc) {
  require(rc == 0 || rc == -1, "a batch returns 0 or -1");
  return rc == 0;
}

// Runs the records of an input, at most 32: op(selector, reader, compact)
// for each, with the selector's top bit taken off and given as `compact`.
template <class Op>
void for_each_record(const std::uint8_t* data, std::size_t size, Op op) {
  ByteReader in(data, size);
  for (int calls = 0; calls < 32 && !in.empty() && in.ok(); ++calls) {
    const std::uint8_t selector = in.byte();
    op(selector & 0x7f, in, (selector & 0x80) != 0);
  }
}

}  // namespace qeb2g::fuzz
