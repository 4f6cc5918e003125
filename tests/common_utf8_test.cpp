// Java's modified UTF-8 to standard UTF-8.
#include <string>

#include <gtest/gtest.h>

#include "common/modified_utf8.hpp"

namespace qeb2g {
namespace {

TEST(ModifiedUtf8, SurrogatePairsBecomeFourByteSequences) {
  struct Case {
    const char* label;
    const char* modified;
    const char* standard;  // nullptr: kept as it is
  };
  // The pair D83D DEF0 gives 0x10000 + 0x3D * 0x400 + 0x2F0 = 0x1F6F0. Literals are split before a
  // "b" because a hex escape takes in every hex digit that follows: \xBDb would be one escape, too
  // large for a char.
  const Case cases[] = {
      // U+1F6F0 (satellite) is the pair D83D DEF0.
      {"a name with an emoji", "/tmp/orbit \xED\xA0\xBD\xED\xBB\xB0.tle", "/tmp/orbit \xF0\x9F\x9B\xB0.tle"},
      {"two characters in a row, U+10000 and U+10FFFF",
       "\xED\xA0\x80\xED\xB0\x80\xED\xAF\xBF\xED\xBF\xBF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"plain ASCII", "/tmp/a.tle", nullptr},
      {"characters of the BMP (U+00E9, U+20AC, U+D7FF)", "\xC3\xA9\xE2\x82\xAC\xED\x9F\xBF", nullptr},
      {"an unpaired high surrogate", "a\xED\xA0\xBD" "b.tle", nullptr},
      {"a low surrogate before a high one", "\xED\xBB\xB0\xED\xA0\xBD", nullptr},
      {"a pair cut by the end", "x\xED\xA0\xBD\xED\xBB", nullptr},
      {"the modified form of NUL", "a\xC0\x80" "b", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The marker shows that a false return also leaves out unwritten; starting from an empty
    // string, a call that cleared out would go unnoticed.
    std::string out = "untouched";
    EXPECT_EQ(standard_utf8(c.modified, out), c.standard != nullptr);
    EXPECT_EQ(out, c.standard ? c.standard : "untouched");
  }
}

}  // namespace
}  // namespace qeb2g
