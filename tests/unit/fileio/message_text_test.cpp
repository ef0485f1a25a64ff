#include "fileio/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every control character is written out, the way JSON writes it, and nothing else changes:
// printable ASCII, the bytes of a multi-byte character and a lone backslash stay as they are.
TEST(OneLine, ControlCharactersAreWrittenOutAndTheRestKept) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"plain name.tmx", "plain name.tmx"},
      {"a\nb", "a\\nb"},
      {"a\r\nb", "a\\r\\nb"},
      {"\tindented", "\\tindented"},
      {std::string("nul\0byte", 8), "nul\\u0000byte"},
      {"\x01\x1f", "\\u0001\\u001f"},
      {"\x1b[31mred", "\\u001b[31mred"},
      {"del\x7f", "del\\u007f"},
      {" ~", " ~"},
      {"back\\slash \"quoted\"", "back\\slash \"quoted\""},
      {"\xc3\xa9t\xc3\xa9 \xea\xb0\x80", "\xc3\xa9t\xc3\xa9 \xea\xb0\x80"},
      {"\x80\xff", "\x80\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(fileio::OneLine(c.text), c.shown) << c.shown;
}

// Whatever the text, the message holds no byte that would end or disturb its line.
TEST(OneLine, NoControlByteSurvives) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  for (const char c : fileio::OneLine(every)) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << static_cast<int>(byte);
  }
}

}  // namespace
