// Helpers of the element-set reader shared by its two files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qeb2g/tle.hpp"

namespace qeb2g::tle::detail {

// `s` without surrounding blanks (spaces, tabs, CR, LF); trim_end only at its end.
std::string_view trim(std::string_view s);
std::string_view trim_end(std::string_view s);

// `text` quoted for a message, cut after 72 characters.
std::string shown(std::string_view text);

// Whether `line` starts as element line `number` ('1' or '2') does: the digit,
// then a blank or nothing.
bool is_element_line(std::string_view line, char number);

// The set of two element lines with their line numbers (for the messages) and
// the name line; checksum warnings go to `warnings` (when given).
ElementSet parse_lines(std::string_view line1, std::size_t number1, std::string_view line2,
                       std::size_t number2, std::string_view name, const std::string& source,
                       std::vector<Warning>* warnings);

}  // namespace qeb2g::tle::detail
