// One two-line element set: its fields as printed, the checksums, the epoch.
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "qeb2g/time.hpp"
#include "qeb2g/tle.hpp"
#include "tle/lines.hpp"

namespace qeb2g::tle {

FormatError::FormatError(std::string source, std::size_t line, const std::string& text)
    : std::runtime_error((source.empty() ? "line " + std::to_string(line)
                                         : source + ":" + std::to_string(line)) +
                         ": " + text),
      source_(std::move(source)),
      line_(line),
      text_(text) {}

namespace detail {

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view trim_end(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

std::string shown(std::string_view text) {
  constexpr std::size_t most = 72;
  std::string s = "'";
  s.append(text.substr(0, most));
  if (text.size() > most) s += "...";
  return s + "'";
}

bool is_element_line(std::string_view line, char number) {
  return !line.empty() && line[0] == number && (line.size() == 1 || line[1] == ' ');
}

}  // namespace detail

namespace {

using detail::shown;
using detail::trim;

// Where a fault lies, for the messages.
struct Place {
  const std::string& source;
  std::size_t line;
  [[noreturn]] void fail(const std::string& text) const { throw FormatError(source, line, text); }
};

// Columns [first, last] (from 1, inclusive) of a line; shorter (or empty)
// where the line ends before them.
std::string_view columns(std::string_view line, int first, int last) {
  const auto b = static_cast<std::size_t>(first - 1);
  if (b >= line.size()) return {};
  return line.substr(b, static_cast<std::size_t>(last - first + 1));
}

std::string column_text(int first, int last, const char* what) {
  return "columns " + std::to_string(first) + "-" + std::to_string(last) + " (" + what + ")";
}

// Value of `text`, a decimal number and nothing else (an optional sign,
// digits with an optional point, an optional exponent), as printed: read by
// from_chars, so correctly rounded and independent of the locale.
bool decimal_of(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  // from_chars would also take "inf", "nan" and hexadecimal-free forms such as
  // "1e5"; allow only digits, one point, and an exponent.
  for (char c : text) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return false;
  }
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  return ec == std::errc() && ptr == end;
}

// A decimal field; a blank field is an error unless `blank_is_zero`.
double decimal_field(const Place& at, std::string_view line, int first, int last,
                     const char* what, bool blank_is_zero = false) {
  const std::string_view text = trim(columns(line, first, last));
  double value = 0;
  if (text.empty()) {
    if (blank_is_zero) return 0;
    at.fail(column_text(first, last, what) + " should hold a number, found " +
            (columns(line, first, last).empty() ? std::string("the end of the line")
                                                : std::string("blanks")));
  }
  if (!decimal_of(text, value)) {
    at.fail(column_text(first, last, what) + " should hold a number, found " + shown(text));
  }
  return value;
}

// A non-negative integer field of digits; blank reads 0 when allowed.
long integer_field(const Place& at, std::string_view line, int first, int last, const char* what,
                   bool blank_is_zero) {
  const std::string_view text = trim(columns(line, first, last));
  if (text.empty() && blank_is_zero) return 0;
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0) {
    at.fail(column_text(first, last, what) + " should hold a whole number, found " +
            (text.empty() ? std::string("blanks") : shown(text)));
  }
  return value;
}

// Digits with an implied point before them: "0006703" is 0.0006703.  Blanks
// before the digits stand for zeros (the columns fix the place of the point).
double implied_point_digits(const Place& at, std::string_view field, int first, int last,
                            const char* what) {
  std::string text = "0.";
  std::size_t k = 0;
  for (; k < field.size() && field[k] == ' '; ++k) text += '0';
  const std::size_t digits = k;
  for (; k < field.size() && std::isdigit(static_cast<unsigned char>(field[k])); ++k) text += field[k];
  if (k == digits || trim(field.substr(k)).size() != 0) {
    at.fail(column_text(first, last, what) + " should hold digits after an implied decimal point, found " +
            shown(field));
  }
  double value = 0;
  decimal_of(text, value);
  return value;
}

// A field of the form SMMMMMSE: sign (blank, + or -), five digits with an
// implied point before them, the power of ten's sign and digit: "-11606-4" is
// -0.11606e-4.  A blank field reads 0.
double implied_point_exponent(const Place& at, std::string_view line, int first, const char* what) {
  const int last = first + 7;
  const std::string_view field = columns(line, first, last);
  if (trim(field).empty()) return 0;
  std::string padded(field);
  padded.resize(8, ' ');
  const auto fail = [&] {
    at.fail(column_text(first, last, what) +
            " should hold a mantissa with implied point and a power of ten (as '-11606-4'), found " +
            shown(field));
  };
  std::string text;
  const char sign = padded[0];
  if (sign == '-') {
    text += '-';
  } else if (sign != ' ' && sign != '+') {
    fail();
  }
  text += "0.";
  std::size_t k = 1;
  for (; k < 6 && padded[k] == ' '; ++k) text += '0';
  if (k == 6) fail();
  for (; k < 6; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(padded[k]))) fail();
    text += padded[k];
  }
  const char exponent_sign = padded[6];
  const char exponent_digit = padded[7];
  if (!(exponent_sign == '-' || exponent_sign == '+' || exponent_sign == ' ') ||
      !std::isdigit(static_cast<unsigned char>(exponent_digit)))
    fail();
  text += 'e';
  if (exponent_sign == '-') text += '-';
  text += exponent_digit;
  double value = 0;
  decimal_of(text, value);
  return value;
}

// The checksum of an element line: digits of columns 1-68 summed, each '-'
// counting 1, modulo 10.
int checksum_of(std::string_view line) {
  int sum = 0;
  for (char c : line.substr(0, 68)) {
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') ++sum;
  }
  return sum % 10;
}

void check_sum(std::string_view line, std::size_t number, std::vector<Warning>* warnings) {
  if (!warnings || line.size() < 69 || line[68] == ' ') return;  // no checksum printed
  const char c = line[68];
  const int sum = checksum_of(line);
  if (c < '0' || c > '9') {
    warnings->push_back({number, std::string("column 69 holds '") + c +
                                     "', not a checksum digit (the line sums to " +
                                     std::to_string(sum) + ")"});
  } else if (c - '0' != sum) {
    warnings->push_back({number, std::string("checksum ") + c + " in column 69, the line sums to " +
                                     std::to_string(sum)});
  }
}

// The fixed layout of an element line, besides its fields' own contents: the
// columns that separate fields (blank) and those that hold a field's decimal
// point.  A field that may be blank needs its point only when it holds
// something.
struct Mark {
  int column;
  char holds;  // ' ' or '.'
  const char* what;
  int first = 0, last = 0;  // the field of a point
  bool may_be_blank = false;
};

constexpr Mark line1_layout[] = {
    {9, ' ', "before the international designator"},
    {18, ' ', "before the epoch"},
    {24, '.', "epoch day of the year", 21, 32},
    {33, ' ', "after the epoch"},
    {35, '.', "first derivative of the mean motion / 2", 34, 43, true},
    {44, ' ', "before the second derivative of the mean motion / 6"},
    {53, ' ', "before the drag term B*"},
    {62, ' ', "before the ephemeris type"},
    {64, ' ', "before the element set number"},
};

constexpr Mark line2_layout[] = {
    {8, ' ', "before the inclination"},
    {12, '.', "inclination", 9, 16},
    {17, ' ', "before the right ascension of the ascending node"},
    {21, '.', "right ascension of the ascending node", 18, 25},
    {26, ' ', "before the eccentricity"},
    {34, ' ', "before the argument of perigee"},
    {38, '.', "argument of perigee", 35, 42},
    {43, ' ', "before the mean anomaly"},
    {47, '.', "mean anomaly", 44, 51},
    {52, ' ', "before the mean motion"},
    {55, '.', "mean motion", 53, 63},
};

// Fewest columns of an element line: up to its revolution or element set
// number, without the checksum of column 69.
constexpr std::size_t fewest_columns = 68;

template <std::size_t N>
void check_layout(const Place& at, std::string_view line, const Mark (&layout)[N]) {
  for (const Mark& m : layout) {
    const char c = line[static_cast<std::size_t>(m.column - 1)];
    if (c == m.holds) continue;
    if (m.holds == ' ') {
      at.fail("column " + std::to_string(m.column) + " should be blank (" + m.what +
              "), found '" + c + "'");
    }
    if (m.may_be_blank && trim(columns(line, m.first, m.last)).empty()) continue;
    at.fail("column " + std::to_string(m.column) + " should hold the decimal point of " +
            column_text(m.first, m.last, m.what) + ", found '" + c + "'");
  }
}

// An element line as given, without its line end and trailing blanks, checked
// to be line `number` of 68 or 69 columns (blanks may follow) in the fixed
// layout.
std::string_view element_line(const Place& at, std::string_view text, char number) {
  const std::string_view line = detail::trim_end(text);
  if (!detail::is_element_line(line, number)) {
    at.fail(std::string("expected line ") + number + " of an element set (starting '" + number +
            " '), found " + (line.empty() ? std::string("a blank line") : shown(line)));
  }
  if (line.size() > 69) {
    at.fail("an element line has 69 columns, this one " + std::to_string(line.size()));
  }
  // Blank columns at the end (a blank element set or revolution number)
  // count: the line as given, without its line end.
  std::string_view given = text;
  while (!given.empty() && (given.back() == '\n' || given.back() == '\r')) given.remove_suffix(1);
  if (given.size() < fewest_columns) {
    at.fail("the line ends after column " + std::to_string(given.size()) +
            "; an element line has 69 columns (68 without its checksum)");
  }
  if (number == '1') {
    check_layout(at, given, line1_layout);
  } else {
    check_layout(at, given, line2_layout);
  }
  return line;
}

bool leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

long catalog_field(const Place& at, std::string_view line) {
  const std::string_view field = columns(line, 3, 7);
  const std::optional<long> number = catalog_number_of(field);
  if (!number) {
    at.fail(column_text(3, 7, "catalogue number") +
            " should hold up to 5 digits or a letter and 4 digits (Alpha-5), found " + shown(field));
  }
  return *number;
}

}  // namespace

std::optional<long> catalog_number_of(std::string_view text) {
  text = trim(text);
  if (text.empty() || text.size() > 5) return std::nullopt;
  long high = 0;
  if (std::isalpha(static_cast<unsigned char>(text[0]))) {
    // Alpha-5: A..Z without I and O stand for 10..33 ten-thousands.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (text.size() != 5 || c == 'I' || c == 'O') return std::nullopt;
    high = 10 + (c - 'A') - (c > 'I') - (c > 'O');
    text.remove_prefix(1);
  }
  long low = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    low = low * 10 + (c - '0');
  }
  return high * 10000 + low;
}

namespace detail {

ElementSet parse_lines(std::string_view text1, std::size_t number1, std::string_view text2,
                       std::size_t number2, std::string_view name, const std::string& source,
                       std::vector<Warning>* warnings) {
  const Place at1{source, number1};
  const Place at2{source, number2};
  const std::string_view l1 = element_line(at1, text1, '1');
  const std::string_view l2 = element_line(at2, text2, '2');
  ElementSet set;
  name = trim(name);
  if (name.size() >= 2 && name[0] == '0' && name[1] == ' ') name = trim(name.substr(2));
  set.name.assign(name);

  set.catalog_number = catalog_field(at1, l1);
  const std::string_view classification = columns(l1, 8, 8);
  if (!classification.empty() && classification[0] != ' ') set.classification = classification[0];
  set.international_designator.assign(trim(columns(l1, 10, 17)));
  const long yy = integer_field(at1, l1, 19, 20, "epoch year", false);
  set.epoch_year = static_cast<int>(yy < 57 ? 2000 + yy : 1900 + yy);
  set.epoch_day = decimal_field(at1, l1, 21, 32, "epoch day of the year");
  const int days = leap_year(set.epoch_year) ? 366 : 365;
  if (!(set.epoch_day >= 1.0 && set.epoch_day < days + 1.0)) {
    at1.fail(column_text(21, 32, "epoch day of the year") + " holds " +
             shown(trim(columns(l1, 21, 32))) + ", outside 1 to " + std::to_string(days) +
             ".99999999 (" + std::to_string(set.epoch_year) + " has " + std::to_string(days) +
             " days)");
  }
  set.ndot_2 = decimal_field(at1, l1, 34, 43, "first derivative of the mean motion / 2", true);
  set.nddot_6 = implied_point_exponent(at1, l1, 45, "second derivative of the mean motion / 6");
  set.bstar = implied_point_exponent(at1, l1, 54, "drag term B*");
  set.ephemeris_type = static_cast<int>(integer_field(at1, l1, 63, 63, "ephemeris type", true));
  set.element_number = static_cast<int>(integer_field(at1, l1, 65, 68, "element set number", true));

  const long catalog2 = catalog_field(at2, l2);
  if (catalog2 != set.catalog_number) {
    at2.fail("catalogue number " + std::to_string(catalog2) + " in columns 3-7 differs from " +
             std::to_string(set.catalog_number) + " of line 1 of the set (line " +
             std::to_string(number1) + ")");
  }
  set.inclination_deg = decimal_field(at2, l2, 9, 16, "inclination");
  set.raan_deg = decimal_field(at2, l2, 18, 25, "right ascension of the ascending node");
  set.eccentricity = implied_point_digits(at2, columns(l2, 27, 33), 27, 33, "eccentricity");
  set.arg_perigee_deg = decimal_field(at2, l2, 35, 42, "argument of perigee");
  set.mean_anomaly_deg = decimal_field(at2, l2, 44, 51, "mean anomaly");
  set.mean_motion_rev_day = decimal_field(at2, l2, 53, 63, "mean motion");
  set.revolution_number = integer_field(at2, l2, 64, 68, "revolution number", true);

  check_sum(l1, number1, warnings);
  check_sum(l2, number2, warnings);
  return set;
}

}  // namespace detail

ElementSet parse_element_set(std::string_view line1, std::string_view line2, std::string_view name,
                             std::vector<Warning>* warnings) {
  static const std::string no_source;
  return detail::parse_lines(line1, 1, line2, 2, name, no_source, warnings);
}

void epoch_jtime(const ElementSet& set, double jt[2]) {
  double jan1[2];
  time::date_jtime(set.epoch_year, 1, 1, 0.0, 0.0, 0.0, jan1);
  const double whole = std::floor(set.epoch_day);
  jt[0] = jan1[0] + (whole - 1.0);
  jt[1] = set.epoch_day - whole;
}

double epoch_days1950(const ElementSet& set) {
  double jan1[2];
  time::date_jtime(set.epoch_year, 1, 1, 0.0, 0.0, 0.0, jan1);
  // Both terms are exact (a whole number of days, and the day less one), so
  // the epoch is rounded once.
  return (jan1[0] - time::days1950_origin_jd) + (set.epoch_day - 1.0);
}

}  // namespace qeb2g::tle
