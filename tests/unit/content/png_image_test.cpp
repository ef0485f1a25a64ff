#include "content/png_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

content::RgbaImage Gradient(int32_t width, int32_t height) {
  content::RgbaImage image;
  image.width = width;
  image.height = height;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 30),
                                           static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(x * y * 17)});
  return image;
}

TEST(PngImage, RgbaRoundTripKeepsEveryChannel) {
  const auto image = Gradient(5, 3);
  std::string error;
  ASSERT_TRUE(content::WritePngFile("a.png", image, error)) << error;
  content::RgbaImage back;
  ASSERT_TRUE(content::ReadPngFile("a.png", back, error)) << error;
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.rgba, image.rgba);
  EXPECT_EQ(back.Argb(1, 2), (uint32_t{34} << 24) | (40u << 16) | (60u << 8) | 3u);
}

TEST(PngImage, RgbWriterTakesPitchAndReadsBackOpaque) {
  // Two rows of 2 pixels, 3 pixels apart; the top byte must not leak into the file.
  const uint32_t pixels[] = {0xFF112233u, 0x00445566u, 0xDEADBEEFu, 0x00778899u, 0x00AABBCCu, 0};
  ASSERT_TRUE(content::WritePngPixelsFile("rgb.png", pixels, 2, 2, 3, content::PngChannels::Rgb));
  content::RgbaImage back;
  std::string error;
  ASSERT_TRUE(content::ReadPngFile("rgb.png", back, error)) << error;
  EXPECT_EQ(back.Argb(0, 0), 0xFF112233u);
  EXPECT_EQ(back.Argb(1, 0), 0xFF445566u);
  EXPECT_EQ(back.Argb(0, 1), 0xFF778899u);
  EXPECT_EQ(back.Argb(1, 1), 0xFFAABBCCu);
}

TEST(PngImage, DamagedOrHugeImagesAreRefusedWithAReason) {
  std::string error;
  ASSERT_TRUE(content::WritePngFile("good.png", Gradient(4, 4), error)) << error;
  const auto good = ReadAll("good.png");
  ASSERT_GT(good.size(), 33u);

  // The same header claiming 100000 x 4 pixels, with a correct checksum so only the size
  // check can refuse it.
  auto huge = good;
  huge[16] = 0;
  huge[17] = 0x01;
  huge[18] = 0x86;
  huge[19] = 0xA0;
  const uLong crc = crc32(0, huge.data() + 12, 17);
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));

  auto cutShort = good;
  cutShort.resize(good.size() / 2);
  auto flipped = good;
  flipped[good.size() / 2] ^= 0xFF;

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}}, {"not a png", {'h', 'e', 'l', 'l', 'o'}}, {"huge", huge},
      {"cut short", cutShort}, {"damaged data", flipped},
  };
  for (const auto& c : cases) {
    content::RgbaImage image;
    error.clear();
    EXPECT_FALSE(content::ReadPngBytes(c.bytes.data(), c.bytes.size(), image, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_TRUE(image.rgba.empty()) << c.name;
  }
  content::RgbaImage image;
  EXPECT_FALSE(content::ReadPngFile("missing.png", image, error));
}

// The chunk `type` with `body` and its checksum, as a PNG holds it.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(body.size() >> shift));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  const uLong crc = crc32(0, out.data() + 4, static_cast<uInt>(out.size() - 4));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
  return out;
}

// Memory that an image can claim without holding it is refused before it is taken: a size
// whose compressed data is far too short for it, a size beyond what the caller allows, and
// compressed text chunks (which the reader skips rather than unpacks and keeps).
TEST(PngImage, SmallFilesCannotClaimLargeMemory) {
  std::string error;
  ASSERT_TRUE(content::WritePngFile("good.png", Gradient(4, 4), error)) << error;
  const auto good = ReadAll("good.png");
  const std::vector<uint8_t> signature(good.begin(), good.begin() + 8);
  const std::vector<uint8_t> header = Chunk("IHDR", {0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, 6, 0, 0, 0});  // 16384 x 16384
  std::vector<uint8_t> liar = signature;
  for (const auto& chunk : {header, Chunk("IDAT", {0x78, 0x9C, 3, 0, 0, 0, 0, 1}), Chunk("IEND", {})})
    liar.insert(liar.end(), chunk.begin(), chunk.end());
  content::RgbaImage image;
  EXPECT_FALSE(content::ReadPngBytes(liar.data(), liar.size(), image, error, uint64_t{1} << 30));
  EXPECT_NE(error.find("too few to hold it"), std::string::npos) << error;

  EXPECT_FALSE(content::ReadPngBytes(good.data(), good.size(), image, error, 15));
  EXPECT_NE(error.find("more than the 15 decoded pixels"), std::string::npos) << error;
  ASSERT_TRUE(content::ReadPngBytes(good.data(), good.size(), image, error, 16)) << error;

  // 200 text chunks of 1 MiB of zeros each, before the image data: the same picture, read
  // without unpacking them.
  std::vector<uint8_t> text = {'c', 0, 0};
  std::vector<uint8_t> zeros(1 << 20, 0);
  uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
  std::vector<uint8_t> packed(packedSize);
  ASSERT_EQ(compress(packed.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size())), Z_OK);
  text.insert(text.end(), packed.begin(), packed.begin() + static_cast<ptrdiff_t>(packedSize));
  std::vector<uint8_t> withText(good.begin(), good.begin() + 33);  // signature and IHDR
  const auto chunk = Chunk("zTXt", text);
  for (int i = 0; i < 200; ++i) withText.insert(withText.end(), chunk.begin(), chunk.end());
  withText.insert(withText.end(), good.begin() + 33, good.end());
  content::RgbaImage read;
  ASSERT_TRUE(content::ReadPngBytes(withText.data(), withText.size(), read, error)) << error;
  EXPECT_EQ(read.rgba, Gradient(4, 4).rgba);
}

}  // namespace
