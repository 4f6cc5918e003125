// The element-set reader: fixed-column fields, implied decimal points and
// powers of ten, epochs, line numbers, and reading sets from files.
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <string>

#include <gtest/gtest.h>

#include "host/element_file.hpp"
#include "host_messages.hpp"
#include "temp_files.hpp"
#include "qeb2g/orbit.hpp"

namespace qeb2g::orbit {
namespace {

// The line buffer as the reader leaves it: blanks, then the line and a NUL.
struct Line {
  line_buffer text;
  explicit Line(const char* s) {
    std::memset(text, ' ', sizeof text);
    std::strncpy(text, s, line_buffer_size - 1);
    // strncpy writes no NUL when the text fills all the characters it may copy, so the terminator
    // is set here: at the text's length, or in the last place for a longer text.
    text[std::strlen(s) < line_buffer_size - 1 ? std::strlen(s) : line_buffer_size - 1] = '\0';
  }
};

template <typename T>
struct FieldCase {
  const char* label;
  const char* line;
  // Columns count from 1 and both ends belong to the field: 2 to 4 of "123456" is 234.
  int first, last;
  T expected;
};

// Reads every case's field with `read` and compares exactly.
template <typename T, std::size_t N>
void expect_fields(const FieldCase<T> (&cases)[N], T (*read)(const line_buffer&, int, int)) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Exact comparison is meant: the reader must round a decimal to the same double as the
    // compiler does for the literal. The temporary Line lives until the read has returned.
    EXPECT_EQ(read(Line(c.line).text, c.first, c.last), c.expected);
  }
}

TEST(FieldDouble, Grammar) {
  const FieldCase<double> cases[] = {
      {"plain decimal after blanks", "  0.00073094", 1, 12, 0.00073094},
      {"leading point", " .00002182", 1, 10, 0.00002182},
      {"trailing point", "5.", 1, 2, 5.0},
      {"leading plus", "+1.5", 1, 4, 1.5},
      {"exponent", "1.5e3", 1, 5, 1500.0},
      {"signed exponent, capital E", "-2.5E-2", 1, 7, -0.025},
      {"e without digits is not taken", "1.5e", 1, 4, 1.5},
      {"e and sign without digits", "1.5e+x", 1, 6, 1.5},
      {"longest leading number", "1.2.3", 1, 5, 1.2},
      {"implied-point mantissa", "-11606", 1, 6, -11606.0},
      {"a sign after digits ends the number", "13844-3", 1, 7, 13844.0},
      {"blank field", "      ", 1, 6, 0.0},
      {"sign alone", "-", 1, 1, 0.0},
      {"point alone", " . ", 1, 3, 0.0},
      {"no inf", "inf", 1, 3, 0.0},
      {"no nan", "nan", 1, 3, 0.0},
      {"no hexadecimal", "0x1p4", 1, 5, 0.0},
      {"only the field's own columns", "123456", 2, 4, 234.0},
      {"field beyond the end of a short line", "12\n", 5, 8, 0.0},
      {"field partly beyond a short line", "  12\n", 3, 8, 12.0},
      {"overflow gives HUGE_VAL", "1e999", 1, 5, HUGE_VAL},
      {"a first column below 1 starts at column 1", "7", 0, 1, 7.0},
  };
  expect_fields(cases, field_double);
  // The table cannot check this, because -0.0 == 0.0 holds; only the sign bit tells them apart.
  EXPECT_TRUE(std::signbit(field_double(Line("-0").text, 1, 2))) << "minus zero keeps its sign";
  EXPECT_EQ(field_double(Line("1").text, 200, 300), 0.0) << "beyond the buffer";
}

TEST(FieldDouble, AgreesBitForBitWithCLocaleStrtod) {
  // Generated field texts of up to 12 characters: signs, digit runs, points
  // and exponents up to +-39, against strtod in the C locale.
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(c, static_cast<locale_t>(0));
  // The fixed seed repeats the sequence, so a failing text comes back on the next run.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest 8 are dropped
    // before the remainder, which lies in 0 to n - 1.
    return (seed >> 8) % n;
  };
  for (int n = 0; n < 50000; ++n) {
    std::string text;
    if (next(3) == 0) text += "+-"[next(2)];
    // The count may be 0, so texts without digits before the point, or with none at all, occur
    // too.
    for (std::uint32_t k = next(12); k > 0; --k) text += static_cast<char>('0' + next(10));
    if (next(2) == 0) {
      text += '.';
      for (std::uint32_t k = next(12); k > 0; --k) text += static_cast<char>('0' + next(10));
    }
    if (next(3) == 0) text += (next(2) ? "e" : "E-") + std::to_string(next(40));
    // The cut to the field's 12 columns may split an exponent: 11 digits and "e7" keep only the
    // "e", which both readers must then leave out of the number.
    text.resize(text.size() < 12 ? text.size() : 12);
    SCOPED_TRACE(text);
    const double got = field_double(Line(text.c_str()).text, 1, 12);
    const double want = strtod_l(text.c_str(), nullptr, c);
    // Comparing bytes also tells -0.0 from 0.0, which == would not.
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "got " << got << " want " << want;
  }
  freelocale(c);
}

TEST(FieldLong, Grammar) {
  const FieldCase<long> cases[] = {
      {"two-digit year", "1 25544U 98067A   00100", 19, 20, 0},
      {"signed", " -7", 1, 3, -7},
      {"plus", "+3", 1, 2, 3},
      {"stops at the point", "1.9", 1, 3, 1},
      {"blank", "   ", 1, 3, 0},
      {"saturates", "99999999999999999999999", 1, 23, LONG_MAX},
      {"saturates negative", "-99999999999999999999999", 1, 24, LONG_MIN},
  };
  expect_fields(cases, field_long);
}

TEST(LineNumber, FirstNonBlankDigit) {
  struct Case {
    const char* label;
    const char* line;
    // 9 is no element line's number, so getting it back shows that the line held no leading digit
    // and the previous number was kept.
    int expected;  // with previous = 9
  };
  const Case cases[] = {
      {"line 1", "1 25544U", 1},
      {"after blanks and a tab", " \t2 25544", 2},
      {"blank line", "\n", 9},
      {"letter", "ISS (ZARYA)\n", 9},
      {"a sign is not a digit", "+1", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(line_number(Line(c.line).text, 9), c.expected);
  }
}

TEST(JulEp, EpochOfYearAndDay) {
  struct Case {
    const char* label;
    int year;
    double day;
    double jt0, jt1, mjd;
  };
  // jt[0] is the midnight that starts the day, jt[1] the fraction since then. 1 January 2000 0h is
  // 2451544.5, so day 100.5 gives 2451544.5 + 99 = 2451643.5 and 0.5. The values are exact in
  // binary, so the loop can compare without a tolerance.
  const Case cases[] = {
      {"day 100.5 of 2000", 2000, 100.5, 2451643.5, 0.5, 18361.5},
      {"1 January 0h", 2000, 1.0, 2451544.5, 0.0, 18262.0},
      {"a day below 1.0 falls in 1 January", 2000, 0.25, 2451544.5, 0.25, 18262.25},
      {"1951", 1951, 1.0, 2433647.5, 0.0, 365.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    double jt[2];
    jul_ep(c.year, c.day, jt);
    EXPECT_EQ(jt[0], c.jt0);
    EXPECT_EQ(jt[1], c.jt1);
  }
}

// Writes `text` to a file in the test's temporary directory and opens it.
class ElementText : public ::testing::Test {
 protected:
  // A failed assertion here returns from Open only; the calling test goes on.
  void Open(const std::string& text) {
    path_ = qeb2g::test::temp_file("element_text.tle");
    qeb2g::test::write_file(path_, text);
    ASSERT_TRUE(open_element_file(file_, path_.c_str()));
  }
  void TearDown() override {
    close_element_file(file_);
    std::remove(path_.c_str());
  }
  // The file keeps its read position between calls, so successive read_element_set calls in a test
  // walk through the sets in order.
  element_file file_{};
  line_buffer line_{};
  std::string path_;
};

// The set of Spacetrack Report No. 3's test case, as two element lines.
constexpr const char* report_set =
    "1 88888U          80275.98708465  .00073094  13844-3  66816-4 0     8\n"
    "2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518   105\n";

TEST_F(ElementText, ReadsAllNineElementsAndTheEpoch) {
  Open(report_set);
  relem e{};
  double epoch[2];
  ASSERT_EQ(read_element_set(file_, line_, e, epoch), read_status::set_read);
  EXPECT_DOUBLE_EQ(e.xndt2o, 0.00073094);
  // The field "13844-3" has an implied leading point and a power of ten: 0.13844 * 10^-3 =
  // 1.3844e-4. In the same way "66816-4" gives 6.6816e-5, and the eccentricity "0086731" gives
  // 0.0086731.
  EXPECT_DOUBLE_EQ(e.xndd6o, 1.3844e-4);
  EXPECT_DOUBLE_EQ(e.bstar, 6.6816e-5);
  EXPECT_EQ(e.xincl, 72.8435);
  EXPECT_EQ(e.xnodeo, 115.9689);
  EXPECT_DOUBLE_EQ(e.eo, 0.0086731);
  EXPECT_EQ(e.omegao, 52.6988);
  EXPECT_EQ(e.xmo, 110.5714);
  EXPECT_EQ(e.xno, 16.05824518);
  // 1980, day 275.98708465: 1 January 1980 is JD 2444239.5.
  EXPECT_EQ(epoch[0], 2444239.5 + 274);
  // The fraction is what remains of 275.98708465, and doubles of that size are about 6e-14 apart,
  // so it cannot match the literal to the last bit.
  EXPECT_NEAR(epoch[1], 0.98708465, 1e-12);
  relem unchanged = e;
  EXPECT_EQ(read_element_set(file_, line_, e, epoch), read_status::end_of_file);
  EXPECT_EQ(std::memcmp(&unchanged, &e, sizeof e), 0) << "end of file leaves the record";
}

struct SetCase {
  const char* label;
  const char* line1;  // columns 1..61 matter
  const char* line2;
  double year_mjd;  // mjd of the epoch
  double xndd6o, bstar, eo, xno;
};

TEST_F(ElementText, FieldRulesOfWholeSets) {
  const char* l2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391123450";
  // Two-digit years turn over between 50 and 51. The mjd counts from 1 January 1950 0h, so 1951
  // starts at 365 and 2050 at 36525. In l2 the mean motion runs straight into further digits; its
  // field must end after 15.72125391.
  const SetCase cases[] = {
      {"year 50 is 2050", "1 25544U 98067A   50001.00000000  .00002182  00000-0 -11606-4 0  9993",
       l2, 36525.0, 0.0, -1.1606e-5, 0.0006703, 15.72125391},
      {"year 51 is 1951", "1 25544U 98067A   51001.00000000  .00002182  00000-0 -11606-4 0  9993",
       l2, 365.0, 0.0, -1.1606e-5, 0.0006703, 15.72125391},
      {"year 00 is 2000, day 100.5", "1 25544U 98067A   00100.50000000  .00002182  00000-0 -11606-4 0  9993",
       l2, 18361.5, 0.0, -1.1606e-5, 0.0006703, 15.72125391},
      {"blank exponents give a power of ten of 1", "1 25544U 98067A   00001.00000000  .00002182  12345   -11606   0  9993",
       l2, 18262.0, 0.12345, -0.11606, 0.0006703, 15.72125391},
      {"blank mantissas give 0", "1 25544U 98067A   00001.00000000  .00002182       -3       -4 0  9993",
       l2, 18262.0, 0.0, 0.0, 0.0006703, 15.72125391},
      {"short lines read 0 for the missing fields", "1 25544U 98067A   00001.00000000  .00002182",
       "2 25544  51.6416 247.4627 0006703", 18262.0, 0.0, 0.0, 0.0006703, 0.0},
  };
  std::string text;
  // All cases share one file, so a set that took too many or too few lines would upset the ones
  // after it.
  for (const auto& c : cases) text = text + c.line1 + "\n" + c.line2 + "\n";
  Open(text);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh record for each case keeps a missing field from passing with the value of the set
    // before.
    relem e{};
    double epoch[2], mjd;
    // line_ still holds the previous, longer line when the short-line case is read; its leftovers
    // must not turn up in the missing fields.
    ASSERT_EQ(read_element_set(file_, line_, e, epoch), read_status::set_read);
    // Taking away the large day number first leaves a small exact difference, to which the
    // fraction is added without loss.
    mjd = epoch[0] - 2433282.5 + epoch[1];
    EXPECT_EQ(mjd, c.year_mjd);
    EXPECT_DOUBLE_EQ(e.xndd6o, c.xndd6o);
    EXPECT_DOUBLE_EQ(e.bstar, c.bstar);
    EXPECT_DOUBLE_EQ(e.eo, c.eo);
    EXPECT_EQ(e.xno, c.xno);
  }
}

TEST_F(ElementText, LongLinesAreReadInPieces) {
  // An element line of 99 characters before its newline: the reader takes 99,
  // and the rest (the newline) becomes the next line, which is not line 2.
  std::string l1 = "1 25544U 98067A   00001.00000000  .00002182  00000-0 -11606-4 0  9993";
  l1.resize(99, ' ');
  std::string l2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391123450";
  Open(l1 + "\n" + l2 + "\n");
  relem e{};
  double epoch[2];
  test::CapturedMessages messages;
  EXPECT_EQ(read_element_set(file_, line_, e, epoch), read_status::phase_error);
  // The leftover newline has no digit, so the number stays at 1 from the piece before, where 2 is
  // due.
  EXPECT_EQ(messages.take(), "phase error, i=1, should be 2\n line #2 \n\n");
}

TEST(ReadLine, BehavesAsFgets) {
  // Lines longer than a small buffer come in pieces; the last line may lack
  // its newline; an empty file gives nothing.
  const std::string path = qeb2g::test::temp_file("read_line.txt");
  std::string big(3 * element_file::buffer_size, 'a');  // spans several refills
  qeb2g::test::write_file(path, "abcdef\n" + big + "\nlast");
  static element_file file{};
  ASSERT_TRUE(open_element_file(file, path.c_str()));
  // Room for four characters and the NUL, so "abcdef\n" comes as "abcd" and "ef\n".
  char line[5];
  std::string got;
  while (read_line(file, line, sizeof line)) got += std::string(line) + "|";
  close_element_file(file);
  std::string want = "abcd|ef\n|";
  // This expects the run of a's to be a multiple of 4 long, so that its newline is left over as a
  // piece of its own. A buffer_size that breaks this would put the newline into the last piece of
  // a's.
  for (std::size_t i = 0; i < big.size(); i += 4) want += big.substr(i, 4) + "|";
  // "last" fills the buffer exactly and has no newline; it must still be returned once before the
  // reads end.
  want += "\n|last|";
  EXPECT_EQ(got, want);
  std::remove(path.c_str());
  EXPECT_FALSE(open_element_file(file, (path + ".missing").c_str()));
}

}  // namespace
}  // namespace qeb2g::orbit
