#include "content/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "fileio/atomic_file.h"

#include "fileio/file_reader.h"

namespace content {

namespace {

// libpng's messages are kept here instead of being printed on stderr: a failed write is one
// line of ours. Plain storage only, since libpng leaves through longjmp.
struct PngMessages {
  char error[160] = {};
};

[[noreturn]] void KeepError(png_structp png, png_const_charp message) {
  auto* messages = static_cast<PngMessages*>(png_get_error_ptr(png));
  std::snprintf(messages->error, sizeof messages->error, "%s", message);
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// What the chunks say before libpng decodes anything: the compressed image data's size and the
// header's bit depth and colour type, so that a size the data cannot hold is refused without
// allocating it; and the bytes without text chunks, which libpng would otherwise decompress and
// keep (a few megabytes of them can ask for gigabytes). The bytes also end before a chunk that
// claims more than the file holds: libpng takes memory for a whole chunk before reading it, so
// a few bytes claiming 2 GB cost 2 GB, while the read fails either way.
struct ChunkSurvey {
  uint64_t imageDataBytes = 0;
  uint32_t bitsPerPixel = 0;  // 0: no readable header
  std::vector<uint8_t> withoutText;  // empty when there was no text chunk to leave out
  size_t usable = 0;  // without text chunks left out: how many of the bytes libpng is given
};

void SurveyChunks(const uint8_t* bytes, size_t size, ChunkSurvey& survey) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  survey.usable = size;
  if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return;
  size_t at = 8;
  size_t copied = 0;  // bytes before `copied` are already in withoutText (when it is in use)
  while (size - at >= 12) {
    const uint64_t length = BigEndian32(bytes + at);
    if (length > size - at - 12) {
      survey.usable = at;  // damaged from here: libpng says so when it gets there
      break;
    }
    const uint8_t* type = bytes + at + 4;
    const size_t next = at + 12 + static_cast<size_t>(length);
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      static const uint32_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
      const uint8_t depth = type[4 + 8];
      const uint8_t colour = type[4 + 9];
      survey.bitsPerPixel = colour < 7 ? depth * kChannels[colour] : 0;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      survey.imageDataBytes += length;
    } else if (std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 ||
               std::memcmp(type, "iTXt", 4) == 0) {
      survey.withoutText.insert(survey.withoutText.end(), bytes + copied, bytes + at);
      copied = next;
    }
    at = next;
  }
  if (copied > 0) survey.withoutText.insert(survey.withoutText.end(), bytes + copied, bytes + survey.usable);
}

// Deflate stores at most about 1032 bytes of output per byte of input; with room to spare.
constexpr uint64_t kMaxInflateRatio = 1100;

// Finishes a read begun by one of libpng's begin functions: checks the size, then decodes.
bool FinishRead(png_image& png, const ChunkSurvey& survey, uint64_t maxPixels, RgbaImage& image,
                std::string& error) {
  image = RgbaImage{};
  const std::string size = std::to_string(png.width) + " x " + std::to_string(png.height);
  if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(kMaxPngSide) ||
      png.height > static_cast<png_uint_32>(kMaxPngSide)) {
    error = "image of " + size + " pixels is larger than " + std::to_string(kMaxPngSide) + " a side";
    png_image_free(&png);
    return false;
  }
  const uint64_t pixelCount = uint64_t{png.width} * png.height;
  if (pixelCount > maxPixels) {
    error = "image of " + size + " pixels is more than the " + std::to_string(maxPixels) +
            " decoded pixels this run may still take";
    png_image_free(&png);
    return false;
  }
  // The rows without their filter bytes: what the compressed data must at least unpack to.
  const uint64_t rawBytes = (uint64_t{png.width} * survey.bitsPerPixel + 7) / 8 * png.height;
  if (survey.bitsPerPixel != 0 && survey.imageDataBytes * kMaxInflateRatio + 1024 < rawBytes) {
    error = "image of " + size + " pixels has only " + std::to_string(survey.imageDataBytes) +
            " bytes of image data, too few to hold it";
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    error = png.message;
    png_image_free(&png);
    return false;
  }
  image.width = static_cast<int32_t>(png.width);
  image.height = static_cast<int32_t>(png.height);
  image.rgba = std::move(pixels);
  return true;
}

}  // namespace

bool ReadPngFile(const std::string& path, RgbaImage& image, std::string& error, uint64_t maxPixels) {
  std::vector<uint8_t> bytes;
  if (!fileio::ReadFileBytes(path, bytes, error)) {
    image = RgbaImage{};
    return false;
  }
  return ReadPngBytes(bytes.data(), bytes.size(), image, error, maxPixels);
}

bool ReadPngBytes(const uint8_t* bytes, size_t size, RgbaImage& image, std::string& error, uint64_t maxPixels) {
  ChunkSurvey survey;
  SurveyChunks(bytes, size, survey);
  if (!survey.withoutText.empty()) {
    bytes = survey.withoutText.data();
    size = survey.withoutText.size();
  } else {
    size = survey.usable;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes, size)) {
    error = png.message;
    png_image_free(&png);
    image = RgbaImage{};
    return false;
  }
  return FinishRead(png, survey, maxPixels, image, error);
}

bool WritePngFile(const std::string& path, const RgbaImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    error = "image has no pixels or the wrong number of them";
    return false;
  }
  fileio::AtomicFile file;
  if (!file.Open(path, error)) return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_stdio(&png, file.Stream(), 0, image.rgba.data(), 0, nullptr)) {
    error = png.message;
    png_image_free(&png);
    return false;
  }
  return file.Commit(error);
}

bool WritePngPixels(std::FILE* file, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t pitchPixels, PngChannels channels) {
  if (file == nullptr || pixels == nullptr || width <= 0 || height <= 0 || pitchPixels < width) return false;
  PngMessages messages;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, KeepError, IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const size_t bytesPerPixel = channels == PngChannels::Rgba ? 4 : 3;
  std::vector<png_byte> row(static_cast<size_t>(width) * bytesPerPixel);
  // libpng reports errors by longjmp; nothing with a destructor is created after this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Fast: one filter and light compression take a third of the time of libpng's defaults on
  // a frame of the world, and the file comes out smaller.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == PngChannels::Rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitchPixels);
    png_byte* out = row.data();
    for (int32_t x = 0; x < width; ++x) {
      *out++ = static_cast<png_byte>(source[x] >> 16);
      *out++ = static_cast<png_byte>(source[x] >> 8);
      *out++ = static_cast<png_byte>(source[x]);
      if (channels == PngChannels::Rgba) *out++ = static_cast<png_byte>(source[x] >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool WritePngPixelsFile(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                        int32_t pitchPixels, PngChannels channels) {
  std::string ignored;
  return WritePngPixelsFile(path, pixels, width, height, pitchPixels, channels, ignored);
}

bool WritePngPixelsFile(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                        int32_t pitchPixels, PngChannels channels, std::string& error) {
  fileio::AtomicFile file;
  if (!file.Open(path, error)) return false;
  if (!WritePngPixels(file.Stream(), pixels, width, height, pitchPixels, channels)) {
    error = std::ferror(file.Stream()) != 0 && errno != 0 ? std::strerror(errno) : "the picture could not be encoded";
    return false;
  }
  return file.Commit(error);
}

}  // namespace content
