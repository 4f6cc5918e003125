// The reader of element-set files as users download them: fields as printed,
// the layouts, checksums, errors that name the line and what was expected,
// selection of a satellite and the set of a time.
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qeb2g/tle.hpp"

namespace qeb2g::tle {
namespace {

// The set of the International Space Station, September 2008, as published
// with its checksums (both 7).
constexpr const char* iss_name = "ISS (ZARYA)";
// The digits before column 69 sum to 157 with each minus sign counted as 1, and 157 modulo 10 is
// the 7 that ends the line. So "2927" reads as element number 292 and checksum 7. The tests below
// edit this line by column, so its spacing is part of the data.
constexpr const char* iss1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
constexpr const char* iss2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

// `line` with columns [first, first + text.size()) replaced by `text`.
std::string with(std::string line, int first, const std::string& text) {
  // `first` counts from 1 as the format's columns do, hence the - 1: with(iss1, 69, "3") changes
  // index 68. As many characters go as come in, so later fields keep their columns. `text` has to
  // fit within the line, since past its end the line would grow.
  line.replace(static_cast<std::size_t>(first - 1), text.size(), text);
  return line;
}

// Values are compared with EXPECT_EQ, without a tolerance, so a field has to convert to the same
// double as the decimal literal written here.
TEST(TleParse, FieldsAsPrinted) {
  std::vector<Warning> warnings;
  const ElementSet s = parse_element_set(iss1, iss2, iss_name, &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(s.name, "ISS (ZARYA)");
  EXPECT_EQ(s.catalog_number, 25544);
  EXPECT_EQ(s.classification, 'U');
  EXPECT_EQ(s.international_designator, "98067A");
  EXPECT_EQ(s.epoch_year, 2008);
  EXPECT_EQ(s.epoch_day, 264.51782528);
  EXPECT_EQ(s.ndot_2, -0.00002182);
  EXPECT_EQ(s.nddot_6, 0.0);
  // Printed as "-11606-4": a sign, five digits after an implied decimal point, then a signed power
  // of ten, which gives -0.11606 x 10^-4.
  EXPECT_EQ(s.bstar, -0.11606e-4);
  EXPECT_EQ(s.ephemeris_type, 0);
  EXPECT_EQ(s.element_number, 292);
  EXPECT_EQ(s.inclination_deg, 51.6416);
  EXPECT_EQ(s.raan_deg, 247.4627);
  // The columns hold "0006703" with no point; the value is 0.0006703 because the point is implied
  // before the first digit.
  EXPECT_EQ(s.eccentricity, 0.0006703);
  EXPECT_EQ(s.arg_perigee_deg, 130.5360);
  EXPECT_EQ(s.mean_anomaly_deg, 325.0288);
  EXPECT_EQ(s.mean_motion_rev_day, 15.72125391);
  // The line ends in "563537": five digits of revolution number, then the checksum 7 with no blank
  // between them.
  EXPECT_EQ(s.revolution_number, 56353);
  // 2008-01-01 is days1950 21184; the day field counts 1 January as day 1.
  EXPECT_EQ(epoch_days1950(s), 21184 + 263.51782528);
  // jt[0] is the Julian date at 0h and jt[1] the fraction of the day. Day 264 lies 263 whole days
  // after 1 January 2008, whose 0h is 2454466.5.
  double jt[2];
  epoch_jtime(s, jt);
  EXPECT_EQ(jt[0], 2454466.5 + 263);
  EXPECT_NEAR(jt[1], 0.51782528, 3e-14);  // half an ulp of the day field
}

// Each variant overwrites columns of the published lines and leaves the checksum as it was. A
// wrong checksum does not stop the parse, so these calls can leave out the warnings list.
TEST(TleParse, FieldVariants) {
  struct Case {
    const char* label;
    int line, first;
    const char* text;
    // A pointer to member lets each row name the field it checks, so one loop serves them all. It
    // reaches only the double fields; the year and the catalogue number have tables of their own
    // below.
    double ElementSet::*field;
    double expected;
  };
  // A blank inside a mantissa counts as a zero digit and does not shift the rest: "  1234-4" is a
  // blank sign, then " 1234" read as 01234, so 0.01234e-4 and not 0.1234e-4. The last row starts
  // at column 19 to replace the year too, as day 366 needs a leap year, here 2000.
  const Case cases[] = {
      {"exponent with plus sign", 1, 45, "+12345+3", &ElementSet::nddot_6, 0.12345e3},
      {"blank drag term reads 0", 1, 54, "        ", &ElementSet::bstar, 0.0},
      {"mantissa with leading blank keeps its place", 1, 54, "  1234-4", &ElementSet::bstar, 0.01234e-4},
      {"blank first derivative reads 0", 1, 34, "          ", &ElementSet::ndot_2, 0.0},
      {"first derivative with a sign", 1, 34, "+.00001000", &ElementSet::ndot_2, 0.00001},
      {"eccentricity digits", 2, 27, "9999999", &ElementSet::eccentricity, 0.9999999},
      {"day below 1 January's end", 1, 21, "001.00000000", &ElementSet::epoch_day, 1.0},
      {"day 366 of a leap year", 1, 19, "00366.50000000", &ElementSet::epoch_day, 366.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string l1 = c.line == 1 ? with(iss1, c.first, c.text) : iss1;
    const std::string l2 = c.line == 2 ? with(iss2, c.first, c.text) : iss2;
    EXPECT_EQ(parse_element_set(l1, l2).*c.field, c.expected);
  }
  struct YearCase {
    const char* yy;
    int year;
  };
  // The two-digit year turns over between 56 and 57: 57 to 99 are 1957 to 1999, 00 to 56 are 2000
  // to 2056. Both ends of both ranges are tried.
  for (const YearCase& c : {YearCase{"57", 1957}, {"99", 1999}, {"00", 2000}, {"56", 2056}}) {
    EXPECT_EQ(parse_element_set(with(iss1, 19, c.yy), iss2).epoch_year, c.year) << c.yy;
  }
  // Alpha-5 catalogue numbers: a letter (not I or O) for the ten-thousands from 10.
  struct CatalogCase {
    const char* text;
    long number;
  };
  for (const CatalogCase& c : {CatalogCase{"A0001", 100001}, {"H9999", 179999}, {"J0000", 180000},
                               {"P0000", 230000}, {"Z9999", 339999}, {"00005", 5}, {"  123", 123}}) {
    // Both lines get the new number, because a pair whose catalogue numbers differ is refused.
    const ElementSet s = parse_element_set(with(iss1, 3, c.text), with(iss2, 3, c.text));
    EXPECT_EQ(s.catalog_number, c.number) << c.text;
    EXPECT_EQ(catalog_number_of(c.text), c.number) << c.text;
  }
  // Refused are the two skipped letters, a letter with only three digits after it, a letter among
  // digits, an empty text and six digits. A six-digit number can still be given to select, as
  // TleRead.Layouts does with 100001.
  for (const char* bad : {"I0001", "O0001", "A001", "12a45", "", "123456"}) {
    EXPECT_FALSE(catalog_number_of(bad).has_value()) << bad;
  }
  // Trailing blanks, a CR, a missing checksum column: the same set.
  const ElementSet plain = parse_element_set(iss1, iss2);
  // Keeps columns 1 to 68, so only the checksum in column 69 is gone. One column less would be an
  // error, as the cut lines in ErrorsSayWhatWasExpected show.
  const std::string cut1 = std::string(iss1).substr(0, 68);
  EXPECT_EQ(parse_element_set(cut1 + "\r", std::string(iss2) + "   ").mean_anomaly_deg,
            plain.mean_anomaly_deg);
}

TEST(TleParse, ChecksumWarningNamesTheLine) {
  std::vector<Warning> warnings;
  parse_element_set(with(iss1, 69, "3"), with(iss2, 69, "x"), "", &warnings);
  // ASSERT and not EXPECT, since the checks below index both entries.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].line, 1u);
  EXPECT_EQ(warnings[0].text, "checksum 3 in column 69, the line sums to 7");
  EXPECT_EQ(warnings[1].line, 2u);
  EXPECT_NE(warnings[1].text.find("'x', not a checksum digit"), std::string::npos);
}

TEST(TleParse, ErrorsSayWhatWasExpected) {
  struct Case {
    const char* label;
    std::string line1, line2;
    std::size_t line;
    const char* says;
  };
  const Case cases[] = {
      {"line 1 is a name", "ISS (ZARYA)", iss2, 1, "expected line 1 of an element set (starting '1 '), found 'ISS (ZARYA)'"},
      {"lines swapped", iss2, iss1, 1, "expected line 1"},
      {"line 2 blank", iss1, "", 2, "expected line 2 of an element set (starting '2 '), found a blank line"},
      {"epoch day not a number", with(iss1, 21, "264.5178252x"), iss2, 1,
       "columns 21-32 (epoch day of the year) should hold a number, found '264.5178252x'"},
      {"epoch day 0", with(iss1, 21, "000.00000000"), iss2, 1, "outside 1 to 366.99999999"},
      {"drag term with a point", with(iss1, 54, "-.1160-4"), iss2, 1, "columns 54-61 (drag term B*)"},
      {"eccentricity with a point", iss1, with(iss2, 27, ".000670"), 2, "columns 27-33 (eccentricity)"},
      {"mean motion not a number", iss1, with(iss2, 53, "15.7x125391"), 2,
       "columns 53-63 (mean motion) should hold a number, found '15.7x125391'"},
      {"catalogue numbers differ", iss1, with(iss2, 3, "25545"), 2,
       "catalogue number 25545 in columns 3-7 differs from 25544 of line 1"},
      {"line too long", std::string(iss1) + "99", iss2, 1, "an element line has 69 columns, this one 71"},
      {"nan is no number", iss1, with(iss2, 9, "nan.0000"), 2, "columns 9-16 (inclination) should hold a number"},
      // The fixed layout: length, separating blanks, decimal points.
      {"line 2 without the blank before the inclination (68 columns)", iss1,
       "2 25544 51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537", 2,
       "column 12 should hold the decimal point of columns 9-16 (inclination), found '6'"},
      {"line 2 cut at column 55", iss1, std::string(iss2).substr(0, 55), 2,
       "the line ends after column 55; an element line has 69 columns (68 without its checksum)"},
      {"line 1 cut at column 23", std::string(iss1).substr(0, 23), iss2, 1,
       "the line ends after column 23"},
      {"epoch one column to the left", with(iss1, 18, "08264.51782528 "), iss2, 1,
       "column 18 should be blank (before the epoch), found '0'"},
      {"epoch day's point misplaced", with(iss1, 21, "2645.1782528"), iss2, 1,
       "column 24 should hold the decimal point of columns 21-32 (epoch day of the year), found '5'"},
      {"first derivative with a leading zero", with(iss1, 34, "-0.0000218"), iss2, 1,
       "column 35 should hold the decimal point of columns 34-43"},
      {"drag term's power of ten misplaced", with(iss1, 54, "-1160-40"), iss2, 1,
       "columns 54-61 (drag term B*) should hold a mantissa"},
      {"ephemeris type one column to the left", with(iss1, 62, "0 "), iss2, 1,
       "column 62 should be blank (before the ephemeris type), found '0'"},
      {"eccentricity runs into the argument of perigee", iss1, with(iss2, 34, "1"), 2,
       "column 34 should be blank (before the argument of perigee), found '1'"},
      {"mean motion's point misplaced", iss1, with(iss2, 53, "157.2125391"), 2,
       "column 55 should hold the decimal point of columns 53-63 (mean motion), found '7'"},
      {"day 366.5 of a year of 365 days", with(iss1, 19, "01366.50000000"), iss2, 1,
       "holds '366.50000000', outside 1 to 365.99999999 (2001 has 365 days)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      parse_element_set(c.line1, c.line2);
      // Reached only when the parse accepts the bad lines. An exception of another type is not
      // caught here and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(e.text().find(c.says), std::string::npos) << e.what();
      // rfind with position 0 can match only at the start, so this tests a prefix. With no source
      // name the prefix is "line N: "; the reader's errors start with "sats.tle:N: " instead.
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

// A second satellite: Alpha-5 number, set published without a name.
constexpr const char* a5_1 = "1 A0001U 26001A   26350.25000000  .00000123  00000-0  12345-4 0  1010";
constexpr const char* a5_2 = "2 A0001  28.5012 250.1123 6900000 171.2034  12.3456  2.57312345 10010";

// Every part gets a line end, the last one too, and an empty part makes a blank line. The n-th
// part is therefore line n of the text, which the expected line numbers rely on.
std::string lines(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& p : parts) text += p + "\n";
  return text;
}

// The name given here is what errors report as their source; no file of that name is opened.
ElementSets read_text(const std::string& text) {
  std::istringstream in(text);
  return read_element_sets(in, "sats.tle");
}

TEST(TleRead, Layouts) {
  // Three-line and two-line sets mixed, blank lines, CR LF, a "0 " name prefix.
  const std::string text = "ISS (ZARYA)\r\n" + std::string(iss1) + "\r\n" + iss2 + "\r\n\r\n" +
                           lines({"", a5_1, a5_2, "0 ISS (ZARYA)", with(iss1, 21, "264.60000000"),
                                  iss2, "   "});
  const ElementSets r = read_text(text);
  ASSERT_EQ(r.sets.size(), 3u);
  EXPECT_EQ(r.sets[0].name, "ISS (ZARYA)");
  EXPECT_EQ(r.sets[0].catalog_number, 25544);
  EXPECT_EQ(r.sets[1].name, "");
  EXPECT_EQ(r.sets[1].catalog_number, 100001);
  EXPECT_EQ(r.sets[2].name, "ISS (ZARYA)");
  EXPECT_EQ(r.sets[2].epoch_day, 264.6);
  // The changed epoch makes set 3's line 1 (line 9 of the text) sum wrong,
  // and the made-up second satellite's lines were never summed: the warnings
  // name their lines.
  std::vector<std::size_t> warned;
  for (const Warning& w : r.warnings) warned.push_back(w.line);
  EXPECT_NE(std::find(warned.begin(), warned.end(), std::size_t{9}), warned.end());
  for (std::size_t line : warned) EXPECT_TRUE(line == 6 || line == 7 || line == 9) << line;

  // select returns every set of the satellite, not just one. Blanks around the name and letter
  // case do not matter, but the whole name has to match, so "ISS" finds nothing. A number works
  // both as Alpha-5 and in plain decimal.
  EXPECT_EQ(select(r.sets, "25544").size(), 2u);
  EXPECT_EQ(select(r.sets, " iss (zarya) ").size(), 2u);
  EXPECT_EQ(select(r.sets, "A0001").size(), 1u);
  EXPECT_EQ(select(r.sets, "100001").size(), 1u);
  EXPECT_TRUE(select(r.sets, "ISS").empty());
  // A UTF-8 byte-order mark before the first line, element lines padded
  // with blanks to 80 columns.
  const std::string padded = std::string(iss2) + std::string(11, ' ');
  for (const std::string& first : {std::string(iss_name), std::string(iss1)}) {
    const std::string bom = "\xEF\xBB\xBF" + first + "\n" +
                            (first == iss1 ? lines({padded}) : lines({iss1, padded}));
    const ElementSets b = read_text(bom);
    ASSERT_EQ(b.sets.size(), 1u) << first;
    EXPECT_EQ(b.sets[0].name, first == iss1 ? "" : iss_name);
    EXPECT_EQ(b.sets[0].mean_anomaly_deg, 325.0288);
  }
  // A text without sets is no error for the reader; satellite_timeline is where an empty list is
  // refused.
  EXPECT_TRUE(read_text("").sets.empty());
  EXPECT_TRUE(read_text("\n \n").sets.empty());
}

TEST(TleRead, ErrorsNameTheLine) {
  struct Case {
    const char* label;
    std::string text;
    std::size_t line;
    const char* says;
  };
  const Case cases[] = {
      {"line 1 without line 2 at the end", lines({iss_name, iss1, iss2, iss1}), 5,
       "the text ends after line 1 of an element set (line 4); expected its line 2"},
      {"line 2 without line 1", lines({iss1, iss2, iss2}), 3, "found line 2 of an element set without its line 1"},
      {"two name lines", lines({"TITLE", iss_name, iss1, iss2}), 2,
       "expected line 1 of the element set named on line 1 (starting '1 '), found 'ISS (ZARYA)'"},
      {"name line at the end", lines({iss1, iss2, iss_name}), 3,
       "the text ends after the name line 'ISS (ZARYA)'; expected line 1 of its element set"},
      {"blank line inside a set", lines({iss1, "", iss2}), 2, "expected line 2 of an element set"},
      {"blank line after a name", lines({iss_name, "", iss1, iss2}), 2,
       "expected line 1 of the element set named on line 1, found a blank line"},
      {"bad field in the third set", lines({iss1, iss2, iss1, iss2, iss1, with(iss2, 53, "15.7x125391")}), 6,
       "columns 53-63 (mean motion)"},
      // Refused as read, never held whole: a text without line ends after a set.
      {"line 2 run on for a megabyte", iss1 + ("\n" + std::string(iss2) + std::string(1 << 20, '7')), 2,
       "the line is longer than 1024 characters (an element line has 69 columns)"},
      {"a name line of 2000 characters", lines({iss1, iss2, std::string(2000, 'N'), iss1, iss2}), 3,
       "the line is longer than 1024 characters"},
      {"a line broken after column 40 inside a file", lines({iss_name, iss1, std::string(iss2).substr(0, 40)}), 3,
       "the line ends after column 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      read_text(c.text);
      ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_EQ(e.source(), "sats.tle");
      EXPECT_NE(e.text().find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("sats.tle:" + std::to_string(c.line) + ": ", 0), 0u);
    }
  }
  // A file that cannot be opened raises std::system_error and not FormatError, as there is no line
  // to name.
  try {
    read_element_file("/nonexistent/sats.tle");
    ADD_FAILURE() << "no error";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open /nonexistent/sats.tle"), std::string::npos);
  }
  // Not /dev/null, which the name's C string would open.
  EXPECT_THROW(read_element_file(std::string("/dev/null\0.bak", 14)), std::invalid_argument);
}

TEST(TleTimeline, ChoosesTheSetOfATime) {
  // Epochs (days1950) 21447.5, 21448.5, 21450.5, read out of order, with a
  // correction of the middle set read last.
  const auto at = [](const char* day, const char* mean_anomaly) {
    // The mean anomaly serves as a tag that tells which set was chosen. Both texts have to fill
    // their fields exactly, 12 and 8 characters, or other columns would be hit. Day 264.5 of 2008
    // becomes 21184 + 263.5 = 21447.5.
    return parse_element_set(with(iss1, 21, day), with(iss2, 44, mean_anomaly));
  };
  const Timeline line({at("266.50000000", "  3.0000"), at("264.50000000", "  1.0000"),
                       at("265.50000000", "  2.0000"), at("265.50000000", " 22.0000")});
  // Four sets give three epochs in ascending order: of the two at 21448.5 only the one read last
  // stays, tagged 22.
  ASSERT_EQ(line.epochs(), (std::vector<double>{21447.5, 21448.5, 21449.5}));
  struct Case {
    double days1950;
    Choice choice;
    double mean_anomaly;  // of the set chosen; -1: none
  };
  // 21448.0 lies half a day from both neighbours and the tie goes to the earlier set; at 21448.01
  // the distances are 0.51 and 0.49, so the later one wins. latest_not_after accepts a set whose
  // epoch equals the time, and has none before the first epoch. NaN finds no set under nearest.
  const Case cases[] = {
      {21440, Choice::nearest, 1},          {21440, Choice::latest_not_after, -1},
      {21447.5, Choice::latest_not_after, 1}, {21448.0, Choice::nearest, 1},
      {21448.01, Choice::nearest, 22},      {21448.49, Choice::latest_not_after, 1},
      {21448.5, Choice::latest_not_after, 22}, {21460, Choice::nearest, 3},
      {21460, Choice::latest_not_after, 3}, {NAN, Choice::nearest, -1},
  };
  for (const Case& c : cases) {
    const ElementSet* s = line.choose(c.days1950, c.choice);
    // choose returns null when no set fits. -1 can stand for that because no tag in the table is
    // negative.
    EXPECT_EQ(s ? s->mean_anomaly_deg : -1, c.mean_anomaly)
        << "days1950 " << c.days1950 << (c.choice == Choice::nearest ? " nearest" : " latest not after");
  }
  EXPECT_EQ(Timeline({}).choose(21448, Choice::nearest), nullptr);
}

TEST(TleTimeline, OneSatelliteOrARefusalThatSaysWhy) {
  const ElementSet iss = parse_element_set(iss1, iss2, iss_name);
  const ElementSet a5 = parse_element_set(a5_1, a5_2);
  ElementSet other = iss;
  std::vector<ElementSet> five{iss, a5};
  // These copies differ from the ISS set only in catalogue number, yet the refusal below counts
  // five satellites: the number tells them apart, not the name.
  for (long number : {11, 12, 13}) {
    other.catalog_number = number;
    five.push_back(other);
  }
  struct Case {
    std::vector<ElementSet> sets;
    std::optional<std::string_view> satellite;
    std::string source;
    std::size_t kept;     // sets of the timeline
    std::string refusal;  // what() when refused ("" : kept)
  };
  // An empty source turns the wording into "the sets given hold". The list shows numbers in
  // decimal, 100001 for A0001, adds a name only where there is one, and stops after four
  // satellites with "...".
  const Case cases[] = {
      {{iss, iss}, std::nullopt, "f.tle", 1, ""},  // one satellite, equal epochs
      {{iss, a5}, "a0001", "f.tle", 1, ""},
      {{iss, a5}, " ISS (zarya)", "f.tle", 1, ""},
      {{}, std::nullopt, "f.tle", 0, "f.tle holds no element set"},
      {{}, "25544", "", 0, "the sets given hold no element set"},
      {{iss, a5}, "25545", "f.tle", 0, "no element set of f.tle is satellite '25545'"},
      {{iss, a5}, std::nullopt, "f.tle", 0,
       "f.tle holds 2 satellites (25544 ISS (ZARYA), 100001): choose one"},
      {five, std::nullopt, "", 0,
       "the sets given hold 5 satellites (25544 ISS (ZARYA), 100001, 11 ISS (ZARYA), "
       "12 ISS (ZARYA), ...): choose one"},
  };
  for (const Case& c : cases) {
    const std::string label = c.source + " " + std::string(c.satellite.value_or("(none)"));
    try {
      const Timeline t = satellite_timeline(c.sets, c.satellite, c.source);
      // Each row is checked on whichever way it takes: a returned timeline needs an empty refusal
      // here, and a thrown error has to match the refusal in full below, so an unexpected result
      // fails either way.
      EXPECT_EQ(c.refusal, "") << label;
      EXPECT_EQ(t.sets().size(), c.kept) << label;
    } catch (const SelectionError& e) {
      EXPECT_EQ(e.what(), c.refusal) << label;
    }
  }
}

}  // namespace
}  // namespace qeb2g::tle
