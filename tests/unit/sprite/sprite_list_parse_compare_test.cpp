// The sprite list parser against a plain field-by-field reading of the same text (the
// "%d %s" reading the format comes from), on random texts: ids, names, their order, and the
// array's capacity must all agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sprite/sprite_list.h"
#include "sprite/sprite_list_parser.h"

namespace {

using Entries = std::vector<std::pair<int32_t, std::string>>;

// Space plus the five characters from tab to carriage return; a zero byte is not blank, so it
// stays inside a token.
bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One field at a time, a byte at a time, each name copied into a cleared buffer.
class ReferenceReader {
 public:
  // The text is held by reference and must outlive the reader.
  explicit ReferenceReader(const std::string& text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Leaves out as the caller set it when no digit is found, but a sign already passed stays
  // consumed: "-y" gives no number, and the next Word returns "y".
  void Int(int32_t& out) {
    while (!AtEnd() && Blank(text_[pos_])) ++pos_;
    bool negative = false;
    if (!AtEnd() && (text_[pos_] == '+' || text_[pos_] == '-')) negative = text_[pos_++] == '-';
    if (AtEnd() || text_[pos_] < '0' || text_[pos_] > '9') return;
    int64_t magnitude = 0;
    // One more than the largest int32_t, the magnitude of the smallest. Capping at each digit
    // keeps the 64-bit product from overflowing however long the number is; "99999999999" ends as
    // 2147483647, and with a minus as -2147483648.
    const int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    while (!AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      magnitude = std::min(limit, magnitude * 10 + (text_[pos_++] - '0'));
    }
    out = static_cast<int32_t>(negative ? -magnitude : std::min(magnitude, limit - 1));
  }
  std::string Word() {
    while (!AtEnd() && Blank(text_[pos_])) ++pos_;
    char name[1024] = {};
    size_t copied = 0;
    while (!AtEnd() && !Blank(text_[pos_])) {
      // Letters past 1023 are skipped but still consumed, so they cannot turn up as the next id.
      // The last byte of the buffer stays zero and ends the string.
      if (copied < 1023) name[copied++] = text_[pos_];
      ++pos_;
    }
    // Built from a C string, so a zero byte inside the token ends the name although the whole
    // token was consumed.
    return std::string(name);
  }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

Entries ReferenceParse(const std::string& text) {
  ReferenceReader in(text);
  int32_t count = 0;
  in.Int(count);
  Entries entries;
  int32_t pastEnd = 0;
  // A count that is missing, zero or negative gives no entries.
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    in.Int(id);
    std::string name = in.Word();
    // Up to 1024 entries with an empty name at the end of the text are kept and the next one stops
    // the loop, so a count of 2000 with nothing after it gives 1024 entries.
    if (in.AtEnd() && name.empty() && ++pastEnd > 1024) break;
    entries.emplace_back(id, std::move(name));
  }
  return entries;
}

std::string RandomText(std::mt19937& random) {
  static const char* const kPieces[] = {
      " ", "\n", "\t", "\r\n", "\v", "\f", "  ", "-", "+", "0", "7", "42", "-13", "+8",
      "99999999999", "-2147483648", "2147483647", "a.spr", "walk_3.spr", "x", "-y", "+", "1a",
      "sprite/dir/name.spr"};
  std::string text;
  // The count first, mostly near the number of pairs, sometimes far from it or missing.
  const int pairs = static_cast<int>(random() % 40);
  switch (random() % 6) {
    // From -5 to 2994, which covers negative counts and counts above the 1024 limit on entries
    // past the end.
    case 0: text = std::to_string(static_cast<int>(random() % 3000) - 5); break;
    case 1: text = "x"; break;
    default: text = std::to_string(pairs + static_cast<int>(random() % 5) - 2); break;
  }
  for (int i = 0; i < pairs * 3; ++i) {
    // Of 40 picks, 24 choose one of the 24 pieces, two a long run of one letter, one a zero byte,
    // one a random byte, and twelve a well-formed pair.
    const unsigned pick = random() % 40;
    if (pick < 24) {
      text += kPieces[pick];
    } else if (pick < 26) {
      text += std::string(1 + random() % 1500, static_cast<char>('a' + random() % 26));
    } else if (pick == 26) {
      text += std::string(1, '\0');
    } else if (pick == 27) {
      text += static_cast<char>(random() % 256);
    } else {
      text += pick % 2 == 0 ? " " : "\n";
      text += std::to_string(static_cast<int>(random() % 200) - 50) + " n" + std::to_string(i) + ".spr";
    }
  }
  return text;
}

TEST(SpriteListParseCompare, RandomTextsGiveTheReferenceEntriesAndCapacity) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(20261215);
  for (int round = 0; round < 400; ++round) {
    const std::string text = RandomText(random);
    const Entries expected = ReferenceParse(text);
    // Some lists already hold entries, so that growth continues from a partly filled array.
    const int existing = static_cast<int>(random() % 4);
    SpriteList list;
    SpriteList byAppends;
    for (int i = 0; i < existing; ++i) {
      list.Append(SpriteListEntry{});
      byAppends.Append(SpriteListEntry{});
    }
    // Grows the second list one entry at a time; its capacity is what the bulk AppendParsed has to
    // arrive at.
    for (size_t i = 0; i < expected.size(); ++i) byAppends.Append(SpriteListEntry{});
    list.AppendParsed(ParseSpriteList(reinterpret_cast<const uint8_t*>(text.data()), text.size()));

    // Checked before the loop so that the indexes used below exist in the list.
    ASSERT_EQ(list.Count(), existing + static_cast<int32_t>(expected.size())) << text;
    ASSERT_EQ(list.Capacity(), byAppends.Capacity()) << text;
    for (size_t i = 0; i < expected.size(); ++i) {
      const SpriteListEntry& entry = list.Entry(existing + static_cast<int32_t>(i));
      ASSERT_EQ(entry.spriteId, expected[i].first) << i << " in " << text;
      ASSERT_NE(entry.fileName, nullptr);
      ASSERT_EQ(std::string(entry.fileName.get()), expected[i].second) << i << " in " << text;
    }
  }
}

}  // namespace
