/*
 * Converts between text and numbers on top of std::from_chars and std::to_chars. Real numbers are
 * read by to_number, which reports failure as an empty optional; the parse functions for single
 * values, triples, angles and durations call it and turn that into an InputError quoting the
 * user's text. Whole numbers are read directly as integers. The append functions add to the
 * caller's string and never clear it.
 */
#include "numbers.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "cli_error.hpp"
#include "qeb2g/batch.hpp"
#include "qeb2g/constants.hpp"

namespace qeb2g::cli {
namespace {

// A '\r' is dropped at the end only, so the last field of a line ending in CRLF still parses.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string quoted(std::string_view text) {
  std::string q(1, '\'');
  q += text;
  q += '\'';
  return q;
}

// Splits "12.5min" into the number and the unit letters after it.
std::pair<std::string_view, std::string_view> split_unit(std::string_view text) {
  // Only lowercase letters at the end count as the unit: "17 deg" gives "17 " and "deg", and
  // to_number trims the blank left over. "1e5" ends in a digit, so its 'e' stays in the number.
  text = trim(text);
  std::size_t end = text.size();
  while (end > 0 && ((text[end - 1] >= 'a' && text[end - 1] <= 'z'))) --end;
  return {text.substr(0, end), text.substr(end)};
}

template <class T>
void append_shortest(std::string& out, T value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  // The shortest form of a double takes at most 24 characters, so the result of to_chars needs no
  // error check here.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

}  // namespace

std::optional<double> to_number(std::string_view text) {
  text = trim(text);
  // from_chars accepts no leading '+', so one is removed; a second, as in "++5", is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value,
                                 std::chars_format::general);
  // The error code catches overflow such as "1e999", the end pointer catches leftovers such as the
  // ",5" of "1,5", and isfinite catches "inf" and "nan", which from_chars reads as valid.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

double parse_number(std::string_view text, std::string_view what) {
  const auto value = to_number(text);
  if (!value) throw InputError(std::string(what) + ": " + quoted(text) + " is not a number");
  return *value;
}

int parse_count(std::string_view text, std::string_view what, int lo, int hi) {
  const std::string_view t = trim(text);
  int value = 0;
  // Unlike to_number, this takes no '+', and "3.0" is refused because reading stops at the point.
  // A number too large for int sets the error code.
  const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || value < lo || value > hi) {
    throw InputError(std::string(what) + ": " + quoted(text) + " is not a whole number from " +
                     std::to_string(lo) + " to " + std::to_string(hi));
  }
  return value;
}

int parse_threads(std::string_view text) {
  const std::string_view t = trim(text);
  // Read as long long, so that a count beyond int still reaches checked_threads and is judged
  // there.
  long long value = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
  try {
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
      throw std::invalid_argument(batch::thread_count_error("--threads", quoted(text)));
    return batch::checked_threads(value, "--threads");
  } catch (const std::invalid_argument& e) {
    throw InputError(e.what());
  }
}

std::array<double, 3> parse_triple(std::string_view text, std::string_view what) {
  std::array<double, 3> v{};
  std::string_view rest = text;
  for (int k = 0; k < 3; ++k) {
    const auto comma = rest.find(',');
    const bool last = k == 2;
    // The first two parts must be followed by a comma and the third must not: "1,2" fails at k =
    // 1, and "1,2,3,4" at k = 2, where the rest is "3,4".
    if (last != (comma == std::string_view::npos)) {
      throw InputError(std::string(what) + ": " + quoted(text) + " is not three numbers A,B,C");
    }
    const std::string_view part = last ? rest : rest.substr(0, comma);
    const auto value = to_number(part);
    if (!value) {
      throw InputError(std::string(what) + ": " + quoted(part) + " in " + quoted(text) +
                       " is not a number");
    }
    v[k] = *value;
    if (!last) rest = rest.substr(comma + 1);
  }
  return v;
}

double parse_angle(std::string_view text, std::string_view what, bool unit_required) {
  const auto [number, unit] = split_unit(text);
  // Degrees to radians at full precision: the tool's own conversion, not one
  // of the library's stored factors.
  constexpr double deg_to_rad = constants::pi / 180.0;
  double factor = 0;
  if (unit.empty() && unit_required) {
    throw InputError(std::string(what) + ": " + quoted(text) +
                     " needs a unit: rad or deg (for example 0.3rad or 17deg)");
  }
  if (unit.empty() || unit == "deg") {
    factor = deg_to_rad;
  } else if (unit == "rad") {
    factor = 1.0;
  } else {
    throw InputError(std::string(what) + ": " + quoted(text) + " has an unknown unit (deg or rad)");
  }
  const auto value = to_number(number);
  if (!value) throw InputError(std::string(what) + ": " + quoted(text) + " is not an angle");
  return factor == 1.0 ? *value : *value * factor;
}

double parse_duration(std::string_view text, std::string_view what) {
  const auto [number, unit] = split_unit(text);
  // How many of the unit make a day, used as a divisor: 10min gives 10 / 1440, about 0.00694 days.
  // The sign is not checked, so zero and negative durations pass.
  double per_day = 0;
  if (unit == "ms") {
    per_day = 86400000.0;
  } else if (unit == "s") {
    per_day = 86400.0;
  } else if (unit == "m" || unit == "min") {
    per_day = 1440.0;
  } else if (unit == "h") {
    per_day = 24.0;
  } else if (unit == "d") {
    per_day = 1.0;
  } else {
    throw InputError(std::string(what) + ": " + quoted(text) +
                     " needs a unit: ms, s, min, h or d (for example 10min)");
  }
  const auto value = to_number(number);
  if (!value) throw InputError(std::string(what) + ": " + quoted(text) + " is not a duration");
  return *value / per_day;
}

float to_float(double value, std::string_view what) {
  // Written as a negated <= so that NaN, which fails every comparison, is refused along with
  // infinities.
  if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) {
    throw InputError(std::string(what) + " is beyond single precision");
  }
  return static_cast<float>(value);
}

void append_number(std::string& out, double value) { append_shortest(out, value); }
void append_number(std::string& out, float value) { append_shortest(out, value); }

void append_fixed(std::string& out, double value, int decimals) {
  // A non-finite value is drawn as 0, which keeps "nan" and "inf" out of the coordinates.
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return;
  std::string_view s(buf, r.ptr - buf);
  // At two decimals -0.001 becomes "-0.00", which has no digit but 0 and loses its sign; "-0.01"
  // keeps it.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string_view::npos) {
    s.remove_prefix(1);  // "-0.00" -> "0.00"
  }
  out += s;
}

}  // namespace qeb2g::cli
