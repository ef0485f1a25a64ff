#include "sprite/sprite_list_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kMaxNameBytes = 1023;

// Entries past the end of the text are all alike (id 0, empty name, never loadable); a count
// far beyond the text appends no more of them than this, instead of exhausting memory.
constexpr int32_t kMaxEntriesPastEnd = 1024;

// The whitespace of formatted input in the "C" locale, as a table: the scan over names and
// blanks is the whole cost of a list.
constexpr std::array<bool, 256> kBlank = [] {
  std::array<bool, 256> blank{};
  for (int c : {' ', '\t', '\n', '\v', '\f', '\r'}) blank[static_cast<size_t>(c)] = true;
  return blank;
}();

bool IsBlank(uint8_t c) { return kBlank[c]; }
bool IsDigit(uint8_t c) { return static_cast<uint8_t>(c - '0') < 10; }

// Whitespace-separated fields, read the way "%d" and "%s" read them.
class TextFields {
 public:
  TextFields(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return pos_ >= size_; }

  // An optionally signed decimal number; false (with `out` unchanged) when the next field does
  // not start with one. A sign without digits is used up, as formatted input does.
  bool Int(int32_t& out) {
    SkipBlanks();
    bool negative = false;
    if (pos_ < size_ && (data_[pos_] == '+' || data_[pos_] == '-')) negative = data_[pos_++] == '-';
    if (pos_ >= size_ || !IsDigit(data_[pos_])) return false;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    while (pos_ < size_ && IsDigit(data_[pos_])) {
      magnitude = std::min(kLimit, magnitude * 10 + (data_[pos_++] - '0'));
    }
    const int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    out = static_cast<int32_t>(value);
    return true;
  }

  // The next run of non-blank bytes, used up whole; returns where it starts and its length
  // (0 when the text has no further field), and whether a zero byte lies within it.
  size_t Word(size_t& start, bool& hasZero) {
    SkipBlanks();
    start = pos_;
    hasZero = false;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a name is mostly longer than the blanks around it.
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lastControlBlank = _mm_set1_epi8('\r' - '\t');
    const __m128i zero = _mm_setzero_si128();
    while (size_ - pos_ >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + pos_));
      const __m128i fromTab = _mm_sub_epi8(bytes, tab);
      // '\t'..'\r' are the bytes whose distance from '\t' is at most 4, unsigned.
      const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, lastControlBlank), fromTab);
      const __m128i blank = _mm_or_si128(control, _mm_cmpeq_epi8(bytes, space));
      const unsigned blankMask = static_cast<unsigned>(_mm_movemask_epi8(blank));
      const unsigned zeroMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
      if (blankMask != 0) {
        const unsigned end = static_cast<unsigned>(__builtin_ctz(blankMask));
        hasZero = hasZero || (zeroMask & ((1u << end) - 1)) != 0;
        pos_ += end;
        return pos_ - start;
      }
      hasZero = hasZero || zeroMask != 0;
      pos_ += 16;
    }
#endif
    while (pos_ < size_ && !IsBlank(data_[pos_])) {
      hasZero = hasZero || data_[pos_] == 0;
      ++pos_;
    }
    return pos_ - start;
  }

 private:
  void SkipBlanks() {
    while (pos_ < size_ && IsBlank(data_[pos_])) ++pos_;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

ParsedSpriteList ParseSpriteList(const uint8_t* data, size_t size) {
  ParsedSpriteList parsed;
  TextFields fields(data, size);
  int32_t count = 0;
  fields.Int(count);
  if (count <= 0) return parsed;

  // Each entry before the end of the text uses up at least one of its bytes, so the names
  // and their terminators fit in the text's size plus one byte an entry.
  const size_t entryBound = std::min<size_t>(static_cast<size_t>(count), size + kMaxEntriesPastEnd + 1);
  std::unique_ptr<char[]> block(new (std::nothrow) char[size + entryBound]);
  std::vector<int32_t> ids;
  ids.reserve(entryBound);
  if (!block) return parsed;
  char* next = block.get();
  int32_t pastEnd = 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    fields.Int(id);
    size_t start = 0;
    bool hasZero = false;
    const size_t word = fields.Word(start, hasZero);
    // The name is the word's first 1023 bytes, up to a zero byte among them.
    size_t length = std::min(word, kMaxNameBytes);
    if (hasZero) length = strnlen(reinterpret_cast<const char*>(data + start), length);
    if (fields.AtEnd() && length == 0 && ++pastEnd > kMaxEntriesPastEnd) break;
    std::memcpy(next, data + start, length);
    next[length] = '\0';
    next += length + 1;
    ids.push_back(id);
  }
  parsed.ids = std::move(ids);
  parsed.names = std::move(block);
  return parsed;
}
