#include "content/tiled/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tiled {

namespace {

// For one axis: the weights of the source pixels that make each destination pixel.
struct Tap {
  int32_t first = 0;           // first source pixel
  std::vector<double> weights; // for source pixels first, first + 1, ...
};

std::vector<Tap> Taps(int32_t sourceSize, double start, double scale, int32_t origin, int32_t size) {
  std::vector<Tap> taps(static_cast<size_t>(size));
  for (int32_t d = 0; d < size; ++d) {
    Tap& tap = taps[static_cast<size_t>(d)];
    std::vector<double> weights;
    int32_t lo = 0;
    int32_t hi = 0;
    if (scale <= 1.0) {
      // Shrinking: the average over the destination pixel's footprint in the source, each
      // source pixel weighted by how much of it lies inside.
      const double a = (origin + d - start) / scale;
      const double b = (origin + d + 1 - start) / scale;
      lo = static_cast<int32_t>(std::floor(a));
      hi = static_cast<int32_t>(std::ceil(b)) - 1;
      for (int32_t s = lo; s <= hi; ++s)
        weights.push_back(std::max(0.0, std::min<double>(s + 1, b) - std::max<double>(s, a)) / (b - a));
    } else {
      // Enlarging: bilinear, between the two source pixels nearest the destination centre.
      const double centre = (origin + d + 0.5 - start) / scale;
      lo = static_cast<int32_t>(std::floor(centre - 0.5));
      hi = lo + 1;
      const double t = centre - 0.5 - lo;
      weights = {1.0 - t, t};
    }
    // Pixels beyond the image count as transparent: they keep their share of the weight, so
    // the image's edges fade with its coverage.
    tap.first = std::max(lo, 0);
    for (int32_t s = lo; s <= hi; ++s)
      if (s >= 0 && s < sourceSize) tap.weights.push_back(weights[static_cast<size_t>(s - lo)]);
  }
  return taps;
}

}  // namespace

ResampledArea ResampledBounds(int32_t sourceWidth, int32_t sourceHeight, double left, double top, double scaleX,
                              double scaleY) {
  ResampledArea area;
  // Whole pixels only where the edge lands exactly on one, so unscaled images keep their size.
  const double eps = 1e-9;
  area.originX = static_cast<int32_t>(std::floor(left + eps));
  area.originY = static_cast<int32_t>(std::floor(top + eps));
  const int32_t right = static_cast<int32_t>(std::ceil(left + sourceWidth * scaleX - eps));
  const int32_t bottom = static_cast<int32_t>(std::ceil(top + sourceHeight * scaleY - eps));
  area.width = std::max(0, right - area.originX);
  area.height = std::max(0, bottom - area.originY);
  if (area.width == 0 || area.height == 0 || sourceWidth == 0 || sourceHeight == 0) area.width = area.height = 0;
  return area;
}

uint64_t ResampleBytes(int32_t sourceWidth, int32_t sourceHeight, const ResampledArea& area) {
  const uint64_t width = static_cast<uint64_t>(std::max(area.width, 0));
  const uint64_t height = static_cast<uint64_t>(std::max(area.height, 0));
  // A tap per destination column and row, with a weight for each source pixel it reads, and
  // the allocator's share of each; a premultiplied source row; the horizontal pass (source rows
  // by destination columns, four floats each); the result.
  const uint64_t taps = (width + height) * 64 + (uint64_t(sourceWidth) + uint64_t(sourceHeight) + width + height) * 8;
  const uint64_t row = uint64_t(sourceWidth) * 16;
  const uint64_t pass = uint64_t(sourceHeight) * width * 16;
  return taps + row + pass + width * height * 4;
}

content::RgbaImage Resample(const content::RgbaImage& source, double left, double top, double scaleX, double scaleY,
                            int32_t& originX, int32_t& originY) {
  content::RgbaImage out;
  const ResampledArea area = ResampledBounds(source.width, source.height, left, top, scaleX, scaleY);
  originX = area.originX;
  originY = area.originY;
  out.width = area.width;
  out.height = area.height;
  if (out.width == 0 || out.height == 0) return out;
  const std::vector<Tap> columns = Taps(source.width, left, scaleX, originX, out.width);
  const std::vector<Tap> rows = Taps(source.height, top, scaleY, originY, out.height);

  // Horizontal pass: source rows x destination columns, each source row premultiplied first.
  std::vector<float> premultiplied(static_cast<size_t>(source.width) * 4);
  std::vector<float> wide(static_cast<size_t>(source.height) * static_cast<size_t>(out.width) * 4, 0.0f);
  for (int32_t y = 0; y < source.height; ++y) {
    const uint8_t* from = &source.rgba[static_cast<size_t>(y) * static_cast<size_t>(source.width) * 4];
    for (size_t i = 0; i < static_cast<size_t>(source.width); ++i) {
      const double alpha = from[i * 4 + 3] / 255.0;
      for (int c = 0; c < 3; ++c) premultiplied[i * 4 + c] = static_cast<float>(from[i * 4 + c] * alpha);
      premultiplied[i * 4 + 3] = from[i * 4 + 3];
    }
    for (int32_t x = 0; x < out.width; ++x) {
      const Tap& tap = columns[static_cast<size_t>(x)];
      float* target = &wide[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4];
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        const float* p = &premultiplied[(static_cast<size_t>(tap.first) + k) * 4];
        for (int c = 0; c < 4; ++c) target[c] += static_cast<float>(p[c] * tap.weights[k]);
      }
    }
  }
  // Vertical pass, then back to straight alpha.
  out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
  for (int32_t y = 0; y < out.height; ++y) {
    const Tap& tap = rows[static_cast<size_t>(y)];
    for (int32_t x = 0; x < out.width; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        const float* p = &wide[((static_cast<size_t>(tap.first) + k) * static_cast<size_t>(out.width) +
                                 static_cast<size_t>(x)) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += p[c] * tap.weights[k];
      }
      uint8_t* pixel = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4];
      const long alpha = std::lround(std::clamp(sum[3], 0.0, 255.0));
      pixel[3] = static_cast<uint8_t>(alpha);
      if (alpha == 0) continue;
      const double unmultiply = 255.0 / sum[3];
      for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<uint8_t>(std::lround(std::clamp(sum[c] * unmultiply, 0.0, 255.0)));
    }
  }
  return out;
}

}  // namespace tiled
