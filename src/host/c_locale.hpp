// The C locale as a locale object, for number reading and printing that must
// not follow the process locale (a JVM sets LC_ALL from the environment, and
// under de_DE "0.0006703" would read as 0 and 28.75 print as "28,8").
#pragma once

#include <locale.h>

namespace qeb2g::orbit {

// The "C" locale object, made once per process (glibc hands out its built-in
// C locale object, so nothing is allocated).  (locale_t)0 only if newlocale
// failed, which glibc never does for "C".
locale_t c_locale() noexcept;

// Value of `text`, a complete number of the element-field grammar (optional
// sign, digits, optional point and digits, optional exponent), NUL-terminated,
// as strtod gives it in the C locale: correctly rounded, +-HUGE_VAL on
// overflow, denormal or zero on underflow.
double c_strtod(const char* text) noexcept;

}  // namespace qeb2g::orbit
