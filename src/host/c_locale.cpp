#include "host/c_locale.hpp"

#include <stdlib.h>

namespace qeb2g::orbit {

locale_t c_locale() noexcept {
  // Immutable after its thread-safe initialisation.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

double c_strtod(const char* text) noexcept {
  const locale_t c = c_locale();
  // Without a C locale object (never on glibc) the thread's own locale reads.
  return c ? strtod_l(text, nullptr, c) : strtod(text, nullptr);
}

}  // namespace qeb2g::orbit
