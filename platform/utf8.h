// UTF-8, as the host hands text to the platform and the code pages meet it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Appends the UTF-8 form of the code point `c` (at most U+FFFF here: the code pages' range).
void AppendUtf8(std::string& out, uint32_t c);

// The code point of the UTF-8 sequence at p, or nothing when it is not a valid one (overlong,
// a surrogate, beyond U+10FFFF, truncated); `length` is how far to step either way: the
// sequence, or up to the first byte that cannot continue it.
std::optional<uint32_t> DecodeUtf8(const unsigned char* p, size_t left, size_t& length);

}  // namespace platform
