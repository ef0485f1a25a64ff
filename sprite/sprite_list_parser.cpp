#include "sprite/sprite_list_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "sprite/sprite_list.h"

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
  // (0 when the text has no further field).
  size_t Word(size_t& start) {
    SkipBlanks();
    start = pos_;
    while (pos_ < size_ && !IsBlank(data_[pos_])) ++pos_;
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

struct ParsedEntry {
  int32_t spriteId;
  uint32_t nameLength;  // within 0..1023
  size_t nameStart;     // offset in the text
};

}  // namespace

void ParseSpriteList(const uint8_t* data, size_t size, SpriteList& list) {
  TextFields fields(data, size);
  int32_t count = 0;
  fields.Int(count);
  if (count <= 0) return;

  // Every entry before the end of the text uses up at least one of its bytes.
  std::vector<ParsedEntry> entries;
  entries.reserve(std::min<size_t>(static_cast<size_t>(count), size + kMaxEntriesPastEnd + 1));
  size_t nameBytes = 0;
  int32_t pastEnd = 0;
  for (int32_t i = 0; i < count; ++i) {
    ParsedEntry entry{0, 0, 0};
    fields.Int(entry.spriteId);
    size_t start = 0;
    const size_t word = fields.Word(start);
    // The name is the word's first 1023 bytes, up to a zero byte among them.
    size_t length = std::min(word, kMaxNameBytes);
    if (const void* zero = std::memchr(data + start, 0, length)) {
      length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - (data + start));
    }
    if (fields.AtEnd() && length == 0 && ++pastEnd > kMaxEntriesPastEnd) break;
    entry.nameLength = static_cast<uint32_t>(length);
    entry.nameStart = start;
    nameBytes += length + 1;
    entries.push_back(entry);
  }

  // All the names in one block that the list keeps, instead of one allocation a name.
  std::unique_ptr<char[]> block(new (std::nothrow) char[nameBytes]);
  if (!block) return;
  char* names = list.KeepNames(std::move(block));
  list.Reserve(static_cast<int32_t>(entries.size()));
  for (const ParsedEntry& parsed : entries) {
    std::memcpy(names, data + parsed.nameStart, parsed.nameLength);
    names[parsed.nameLength] = '\0';
    SpriteListEntry entry;
    entry.spriteId = parsed.spriteId;
    entry.fileName = SpriteListEntry::Name(names, SpriteNameDeleter::Borrowed());
    names += parsed.nameLength + 1;
    list.Append(std::move(entry));
  }
}
