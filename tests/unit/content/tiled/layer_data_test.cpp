// Layer data decoding: every encoding gives the same ids, and damaged data is refused.
#include <gtest/gtest.h>

#include "content/tiled/layer_data.h"
#include "tests/support/tiled_fixture.h"

namespace {

using tiled::DecodeLayerData;

TEST(LayerData, EveryEncodingGivesTheSameIds) {
  // Flip flags in the top bits must come through untouched.
  const std::vector<uint32_t> gids = {0, 1, 7, 0x80000005u, 0x40000002u, 4294967295u};
  // The same six ids as bytes, four to an id, lowest byte first: 0x80000005 becomes 05 00 00 80.
  // The CSV cases spell that id in decimal, 2147483653.
  const auto raw = tiledfixture::LittleEndian(gids);
  struct Case {
    std::string text;
    const char* encoding;
    const char* compression;
  };
  // White space around CSV numbers, line breaks included, and around the whole base64 text must
  // not change the ids.
  const Case cases[] = {
      {"0,1,7,2147483653,1073741826,4294967295", "csv", ""},
      {" 0 ,\n1,\r\n7,2147483653, 1073741826,4294967295\n", "csv", ""},
      {tiledfixture::Base64(raw), "base64", ""},
      {"\n   " + tiledfixture::Base64(raw) + "\n  ", "base64", ""},
      {tiledfixture::Base64(tiledfixture::Zlib(raw)), "base64", "zlib"},
      {tiledfixture::Base64(tiledfixture::Gzip(raw)), "base64", "gzip"},
      {tiledfixture::Base64(tiledfixture::Zstd(raw)), "base64", "zstd"},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> decoded;
    std::string error;
    EXPECT_TRUE(DecodeLayerData(c.text, c.encoding, c.compression, gids.size(), decoded, error))
        << c.encoding << " " << c.compression << ": " << error;
    EXPECT_EQ(decoded, gids) << c.encoding << " " << c.compression;
  }
}

TEST(LayerData, DamagedOrMisSizedDataIsRefused) {
  const std::vector<uint32_t> gids(64, 3);
  const auto raw = tiledfixture::LittleEndian(gids);
  auto longer = raw;
  // Four more bytes are one more id: 260 bytes make 65 tiles where the layer has 64.
  longer.insert(longer.end(), {1, 0, 0, 0});
  const auto zlib = tiledfixture::Zlib(raw);
  auto bitFlipped = zlib;
  // One bit changed halfway through the stream. A zlib stream ends in a checksum of its unpacked
  // bytes, so damage that still unpacks can be noticed too.
  bitFlipped[bitFlipped.size() / 2] ^= 0x10;
  const std::vector<uint8_t> cut(zlib.begin(), zlib.begin() + static_cast<long>(zlib.size() / 2));
  auto zstd = tiledfixture::Zstd(raw);
  // Without its last three bytes the zstd frame is incomplete, though nearly all of it is there.
  zstd.resize(zstd.size() - 3);
  struct Case {
    std::string text;
    const char* encoding;
    const char* compression;
    const char* message;
  };
  // The malformed CSV rows also hold far fewer than 64 ids, so their messages show that the bad
  // character is reported rather than the count. An id too many is named as such for raw and zlib
  // data, but counts as damage for zstd.
  const Case cases[] = {
      {"1,2,,3", "csv", "", "unexpected ','"},
      {"1;2", "csv", "", "unexpected ';'"},
      {"-1", "csv", "", "unexpected '-'"},
      {"1,2", "csv", "zlib", "CSV layer data cannot be compressed"},
      {"AAAA", "base32", "", "unknown layer data encoding"},
      {"AA=A", "base64", "", "damaged base64"},
      {tiledfixture::Base64(longer), "base64", "", "holds 65 tiles, the layer 64"},
      {tiledfixture::Base64(tiledfixture::Zlib(longer)), "base64", "zlib", "more tiles than the layer"},
      {tiledfixture::Base64(bitFlipped), "base64", "zlib", "compressed layer data"},
      {tiledfixture::Base64(cut), "base64", "zlib", "damaged compressed layer data"},
      {tiledfixture::Base64(zstd), "base64", "zstd", "damaged zstd layer data"},
      {tiledfixture::Base64(tiledfixture::Zstd(longer)), "base64", "zstd", "damaged zstd layer data"},
      {"", "base64", "gzip", "damaged compressed layer data"},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> decoded;
    std::string error;
    EXPECT_FALSE(DecodeLayerData(c.text, c.encoding, c.compression, gids.size(), decoded, error)) << c.text;
    // Only a part of the message has to match, so the decoder may put more words around it.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
  }
}

}  // namespace
