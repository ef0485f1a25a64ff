#include "sprite/sprite_list_parser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "sprite/sprite_list.h"

namespace {

constexpr size_t kMaxNameBytes = 1023;

// Entries past the end of the text are all alike (id 0, empty name, never loadable); a count
// far beyond the text appends no more of them than this, instead of exhausting memory.
constexpr int32_t kMaxEntriesPastEnd = 1024;

// The whitespace of formatted input in the "C" locale.
bool IsBlank(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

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

  // The next run of non-blank bytes, its first `capacity` bytes copied to `out` and the rest
  // skipped. Returns the bytes copied; 0 when the text has no further field.
  size_t Word(char* out, size_t capacity) {
    SkipBlanks();
    size_t copied = 0;
    while (pos_ < size_ && !IsBlank(data_[pos_])) {
      if (copied < capacity) out[copied++] = static_cast<char>(data_[pos_]);
      ++pos_;
    }
    return copied;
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

void ParseSpriteList(const uint8_t* data, size_t size, SpriteList& list) {
  TextFields fields(data, size);
  int32_t count = 0;
  fields.Int(count);
  int32_t pastEnd = 0;
  for (int32_t i = 0; i < count; ++i) {
    SpriteListEntry entry;
    fields.Int(entry.spriteId);
    char name[kMaxNameBytes + 1] = {};
    fields.Word(name, kMaxNameBytes);
    const size_t length = std::strlen(name);
    if (fields.AtEnd() && length == 0 && ++pastEnd > kMaxEntriesPastEnd) break;
    entry.fileName = std::make_unique<char[]>(length + 1);
    std::memcpy(entry.fileName.get(), name, length + 1);
    list.Append(std::move(entry));
  }
}
