// Numbers in and out: strict parsing of command-line and CSV numbers, and
// shortest round-trip formatting, both independent of the process locale.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qeb2g::cli {

// The finite double that the whole of `text` spells (surrounding blanks
// allowed, an optional leading '+'), or nothing: "1e999", "nan", "inf", "1,5",
// "" and "3 m" are not numbers.
std::optional<double> to_number(std::string_view text);

// to_number, or InputError "WHAT: 'TEXT' is not a number".
double parse_number(std::string_view text, std::string_view what);

// A whole number in [lo, hi], or InputError naming `what` and the range.
int parse_count(std::string_view text, std::string_view what, int lo, int hi);

// The value of --threads: a whole number, at least 1, refused as
// batch::checked_threads refuses it (InputError); more than the pool's size
// gives the pool's size.
int parse_threads(std::string_view text);

// Three numbers separated by commas, "X,Y,Z".
std::array<double, 3> parse_triple(std::string_view text, std::string_view what);

// An angle in radians from "VALUEdeg" or "VALUErad", or from a bare "VALUE"
// (degrees) unless `unit_required`.
double parse_angle(std::string_view text, std::string_view what, bool unit_required = false);

// A time interval in days from "VALUE" followed by a unit: ms, s, m or min, h, d.
double parse_duration(std::string_view text, std::string_view what);

// A float from a double for the single-precision interface of the 1996
// model: the nearest float; InputError when |value| exceeds the float range.
float to_float(double value, std::string_view what);

// Appends the shortest text that reads back as exactly `value` ("nan",
// "inf", "-inf" for the non-finite values).
void append_number(std::string& out, double value);
void append_number(std::string& out, float value);

// Appends `value` with a fixed number of decimals (for drawing coordinates).
void append_fixed(std::string& out, double value, int decimals);

}  // namespace qeb2g::cli
