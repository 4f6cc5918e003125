#include "common/modified_utf8.hpp"

#include <cstring>

namespace qeb2g {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The UTF-16 unit of a three-byte sequence at p that encodes a surrogate of
// the range [first, first + 0x400), or 0 when p holds none.
unsigned surrogate_at(const unsigned char* p, unsigned first) {
  if (p[0] != 0xED || !continuation(p[1]) || !continuation(p[2])) return 0;
  const unsigned unit = 0xD000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
  return unit >= first && unit < first + 0x400 ? unit : 0;
}

}  // namespace

bool standard_utf8(const char* text, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const std::size_t n = std::strlen(text);
  std::string result;
  bool changed = false;
  std::size_t kept = 0;  // bytes of text already in result
  for (std::size_t i = 0; i + 6 <= n;) {
    const unsigned high = surrogate_at(p + i, 0xD800);
    const unsigned low = high ? surrogate_at(p + i + 3, 0xDC00) : 0;
    if (!low) {
      ++i;
      continue;
    }
    if (!changed) result.reserve(n);
    changed = true;
    result.append(text + kept, i - kept);
    const unsigned cp = 0x10000u + ((high - 0xD800u) << 10) + (low - 0xDC00u);
    result += static_cast<char>(0xF0 | (cp >> 18));
    result += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    result += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    result += static_cast<char>(0x80 | (cp & 0x3F));
    i += 6;
    kept = i;
  }
  if (!changed) return false;
  result.append(text + kept, n - kept);
  out.swap(result);
  return true;
}

}  // namespace qeb2g
