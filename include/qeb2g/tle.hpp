// qeb2g: two-line element sets as users download them.
//
// One element set of the standard two-line format (with the optional name
// line before it), its fields exactly as printed: angles in degrees, mean
// motion in revolutions per day, its derivatives in revolutions per day^2 and
// day^3, B* per Earth radius.  The propagators take it as it is (the revised
// SGP4/SDP4 of qeb2g/sgp4.hpp converts the units itself).
//
// This reader serves the C++ API, the command-line tool and Python.  The Java
// host's element files are read by qeb2g/orbit.hpp, in its own format.
//
// Layouts read (columns numbered from 1, both ends inclusive):
//   - two-line sets, one after another;
//   - three-line sets: a name line (at most one, any text that is neither an
//     element line nor blank; a leading "0 " is dropped) before line 1;
//   - any mix of the two, several satellites in one file, blank lines between
//     sets, CR LF line ends, a missing checksum column (trailing blanks cut).
// Line 1: col 1 "1"; 3-7 catalogue number (Alpha-5 allowed); 8 classification;
//   10-17 international designator; 19-20 epoch year; 21-32 epoch day;
//   34-43 ndot/2; 45-50 nddot/6 mantissa with implied leading point (col 45
//   its sign), 51-52 its power of ten; 54-59, 60-61 B* likewise; 63 ephemeris
//   type; 65-68 element number; 69 checksum.
// Line 2: col 1 "2"; 3-7 catalogue number (must equal line 1's); 9-16
//   inclination; 18-25 right ascension of the node; 27-33 eccentricity with
//   implied leading point; 35-42 argument of perigee; 44-51 mean anomaly;
//   53-63 mean motion; 64-68 revolution number; 69 checksum.
// Checksum: the sum of the digits of columns 1-68, plus 1 for each '-',
// modulo 10.  A wrong checksum is a warning naming the line, not an error.
// Numbers are read as printed, whatever the process locale: a decimal field
// must hold one number and nothing else (blanks around it allowed); the
// fields that may be blank (ndot/2, nddot/6, B*, ephemeris type, element
// number, revolution number) read 0 when blank.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qeb2g::tle {

struct ElementSet {
  std::string name;                      // name line before the set, trimmed ("" when none)
  long catalog_number = 0;               // line 1 columns 3-7; Alpha-5 ("A0000" = 100000) decoded
  char classification = 'U';             // line 1 column 8
  std::string international_designator;  // line 1 columns 10-17, trimmed
  int epoch_year = 0;                    // four digits: columns 19-20, 57..99 -> 19yy, 00..56 -> 20yy
  double epoch_day = 0;                  // columns 21-32: day of the year and fraction (1.0 = 1 January 0h UTC)
  double ndot_2 = 0;                     // columns 34-43: first derivative of mean motion / 2, rev/day^2
  double nddot_6 = 0;                    // columns 45-52: second derivative / 6, rev/day^3
  double bstar = 0;                      // columns 54-61: drag term B*, 1/Earth radii
  int ephemeris_type = 0;                // column 63
  int element_number = 0;                // columns 65-68
  double inclination_deg = 0;            // line 2 columns 9-16
  double raan_deg = 0;                   // columns 18-25: right ascension of the ascending node
  double eccentricity = 0;               // columns 27-33, implied leading decimal point
  double arg_perigee_deg = 0;            // columns 35-42
  double mean_anomaly_deg = 0;           // columns 44-51
  double mean_motion_rev_day = 0;        // columns 53-63
  long revolution_number = 0;            // columns 64-68
};

// A fault of the input: which line (counted from 1 in the file or stream;
// 1 or 2 for parse_element_set) and what was expected there.  what() reads
// "SOURCE:LINE: TEXT" ("line LINE: TEXT" without a source name).
class FormatError : public std::runtime_error {
 public:
  FormatError(std::string source, std::size_t line, const std::string& text);
  const std::string& source() const noexcept { return source_; }
  std::size_t line() const noexcept { return line_; }
  const std::string& text() const noexcept { return text_; }

 private:
  std::string source_;
  std::size_t line_;
  std::string text_;
};

// Something worth telling that does not stop the reading (a wrong checksum).
struct Warning {
  std::size_t line;  // line of the file or stream, from 1
  std::string text;  // e.g. "checksum 3 in column 69, the line sums to 7"
};

// parse_element_set: one set from its two lines and its optional name line.
//   line1, line2  the element lines (a trailing CR or blanks are cut)
//   name          the name line or "" (trimmed; a leading "0 " dropped)
//   warnings      if given, receives the checksum warnings (line 1 or 2)
// Throws FormatError (line 1 or 2) when a line is not the line expected or a
// field does not hold what its columns must.
ElementSet parse_element_set(std::string_view line1, std::string_view line2,
                             std::string_view name = {}, std::vector<Warning>* warnings = nullptr);

// The sets of one file or stream, in the order read, with the warnings met.
struct ElementSets {
  std::vector<ElementSet> sets;
  std::vector<Warning> warnings;
};

// read_element_sets: every set of a stream in the layouts above.
//   in      the text
//   source  name used in error messages (a file name), may be ""
// Throws FormatError naming the line (a line 1 without its line 2, a line 2
// without its line 1, two name lines in a row, a name line at the end, a
// field that is not what its columns must hold).  An empty stream gives no
// sets; telling the user so is the caller's matter.
ElementSets read_element_sets(std::istream& in, const std::string& source = "");

// read_element_file: the same from a file; throws std::system_error when it
// cannot be opened or read (the message names the file), and
// std::invalid_argument for a path with an embedded NUL.
ElementSets read_element_file(const std::string& path);

// catalog_number_of: the catalogue number written as in columns 3-7 (up to 5
// digits, or Alpha-5: a letter A-Z other than I and O for the ten-thousands
// from 10, then 4 digits), surrounding blanks allowed; nullopt when the text
// is no such number.  "25544" -> 25544, "A0001" -> 100001, "Z9999" -> 339999.
std::optional<long> catalog_number_of(std::string_view text);

// matches: whether a set is the satellite `selector` names: a catalogue
// number (as catalog_number_of reads it, or up to nine digits: "100001" is
// "A0001") or else the name, compared without regard to case or surrounding
// blanks.
bool matches(const ElementSet& set, std::string_view selector);

// select: the sets `selector` names (see matches), in their order.
std::vector<ElementSet> select(const std::vector<ElementSet>& sets, std::string_view selector);

// A refused choice of satellite among element sets: none at all, none of the
// satellite asked for, or several satellites and none asked for.  The front
// ends report what() as it is, adding how their caller chooses a satellite.
class SelectionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// epoch_jtime: the epoch as a jtime (Julian day number at 0h UTC and
// fraction of the day); epoch_days1950: as days1950 (days since 1950-01-01 00:00 UTC).
void epoch_jtime(const ElementSet& set, double jt[2]);
double epoch_days1950(const ElementSet& set);

// How a set is chosen for a time.
enum class Choice {
  nearest,           // the set whose epoch is nearest (the earlier on a tie)
  latest_not_after,  // the last set whose epoch is at or before the time
};

// The sets of one satellite ordered by epoch, for choosing the set of a time.
// Of sets with equal epochs only the last read is kept (a later set of the
// same epoch is taken as a correction).
class Timeline {
 public:
  explicit Timeline(std::vector<ElementSet> sets);
  // The set to use at `days1950`, or nullptr: no sets, latest_not_after before
  // the first epoch, or a NaN time.
  const ElementSet* choose(double days1950, Choice choice = Choice::nearest) const;
  const std::vector<ElementSet>& sets() const noexcept { return sets_; }
  const std::vector<double>& epochs() const noexcept { return epochs_; }  // days1950, ascending

 private:
  std::vector<ElementSet> sets_;
  std::vector<double> epochs_;
};

// satellite_timeline: the timeline of one satellite out of `sets` (in the
// order read): the sets `satellite` names (see matches) when given, else all
// of them, which must then be of one catalogue number.  Every front end that
// propagates a file or a list of sets takes its satellite from here, so they
// refuse the same sets with the same words.
//   source  what holds the sets, for the messages (a file name); "" reads
//           "the sets given"
// Throws SelectionError:
//   "SOURCE holds no element set"
//   "no element set of SOURCE is satellite 'X'"
//   "SOURCE holds 2 satellites (25544 ISS (ZARYA), 100001 SAT A0001): choose one"
//   (the first four satellites listed, then "...").
Timeline satellite_timeline(std::vector<ElementSet> sets,
                            std::optional<std::string_view> satellite,
                            const std::string& source = "");

}  // namespace qeb2g::tle
