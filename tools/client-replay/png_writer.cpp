/*
 * Writes an image through libpng one row at a time, repacking each row into a buffer of three
 * bytes per pixel. Every failure returns false, and the file is closed on all paths by its owner;
 * a failure partway can leave an incomplete file behind.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t pitchPixels) {
  // Checked before the file is opened, so an empty image does not create or truncate one.
  if (width <= 0 || height <= 0) return false;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  // libpng reports errors by longjmp; nothing with a destructor is created after this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y) {
    // The pitch counts pixels, not bytes, and may be larger than the width; the surplus at the end
    // of a row is skipped.
    const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitchPixels);
    for (int32_t x = 0; x < width; ++x) {
      // The casts keep the low byte: 0x00FF8040 becomes FF, 80, 40.
      row[static_cast<size_t>(x) * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(source[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
