// UTF-8 encoding and decoding (utf8.h).
#include "platform/utf8.h"

namespace platform {

// Converts between code points and UTF-8 bytes one character per call: encoding appends one to
// three bytes to the caller's string, while decoding checks a single sequence and reports how far
// to step even when it fails.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::optional<uint32_t> DecodeUtf8(const unsigned char* p, size_t left, size_t& length) {
  const unsigned char b = p[0];
  size_t n = 1;
  if (b >= 0xF0) n = 4;
  else if (b >= 0xE0) n = 3;
  else if (b >= 0xC0) n = 2;
  for (size_t i = 1; i < n; ++i) {
    if (i >= left || (p[i] & 0xC0) != 0x80) {
      length = i;
      return std::nullopt;
    }
  }
  length = n;
  if (b < 0x80) return b;
  if (b < 0xC2 || b > 0xF4) return std::nullopt;  // a continuation byte, an overlong lead, or no lead
  // The mask keeps the lead byte's payload bits: for E2 82 AC, n is 3, 0xE2 & 0x0F gives 2, and
  // the two continuation bytes bring c to 0x20AC.
  uint32_t c = b & (0xFF >> (n + 1));
  for (size_t i = 1; i < n; ++i) c = (c << 6) | (p[i] & 0x3F);
  const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < minimum[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

}  // namespace platform
