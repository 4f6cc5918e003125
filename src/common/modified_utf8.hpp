// Java's modified UTF-8 to standard UTF-8, for file names handed over by JNI.
#pragma once

#include <string>

namespace qeb2g {

// standard_utf8: the standard UTF-8 form of a NUL-terminated modified-UTF-8
// string (what JNI's GetStringUTFChars gives).  Modified UTF-8 writes a
// character outside the Basic Multilingual Plane as its UTF-16 surrogate
// pair, each half as three bytes (ED A0..AF xx, ED B0..BF xx); such a pair
// becomes the character's four-byte sequence.  Every other byte is kept as it
// is (an unpaired surrogate, which standard UTF-8 cannot hold, and the two
// bytes C0 80 of a NUL, which no file name can hold, included).
//   text   NUL-terminated modified UTF-8
//   out    receives the standard form (only when the result is true)
// Returns false, leaving `out` alone, when the text holds no surrogate pair
// (then it is already standard UTF-8 and can be used as it is).
bool standard_utf8(const char* text, std::string& out);

}  // namespace qeb2g
