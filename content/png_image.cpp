#include "content/png_image.h"

#include <png.h>

namespace content {

namespace {

// Finishes a read begun by one of libpng's begin functions: checks the size, then decodes.
bool FinishRead(png_image& png, RgbaImage& image, std::string& error) {
  image = RgbaImage{};
  if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(kMaxPngSide) ||
      png.height > static_cast<png_uint_32>(kMaxPngSide)) {
    error = "image of " + std::to_string(png.width) + " x " + std::to_string(png.height) +
            " pixels is larger than " + std::to_string(kMaxPngSide) + " a side";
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

bool ReadPngFile(const std::string& path, RgbaImage& image, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = png.message;
    png_image_free(&png);
    image = RgbaImage{};
    return false;
  }
  return FinishRead(png, image, error);
}

bool ReadPngBytes(const uint8_t* bytes, size_t size, RgbaImage& image, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes, size)) {
    error = png.message;
    png_image_free(&png);
    image = RgbaImage{};
    return false;
  }
  return FinishRead(png, image, error);
}

bool WritePngFile(const std::string& path, const RgbaImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    error = "image has no pixels or the wrong number of them";
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    error = png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

bool WritePngRgb(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                 int32_t pitchPixels) {
  if (width <= 0 || height <= 0 || pitchPixels < width) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  uint8_t* out = rgb.data();
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitchPixels);
    for (int32_t x = 0; x < width; ++x) {
      *out++ = static_cast<uint8_t>(row[x] >> 16);
      *out++ = static_cast<uint8_t>(row[x] >> 8);
      *out++ = static_cast<uint8_t>(row[x]);
    }
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace content
