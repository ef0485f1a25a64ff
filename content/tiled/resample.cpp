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

content::RgbaImage Resample(const content::RgbaImage& source, double left, double top, double scaleX, double scaleY,
                            int32_t& originX, int32_t& originY) {
  content::RgbaImage out;
  // Whole pixels only where the edge lands exactly on one, so unscaled images keep their size.
  const double eps = 1e-9;
  originX = static_cast<int32_t>(std::floor(left + eps));
  originY = static_cast<int32_t>(std::floor(top + eps));
  const int32_t right = static_cast<int32_t>(std::ceil(left + source.width * scaleX - eps));
  const int32_t bottom = static_cast<int32_t>(std::ceil(top + source.height * scaleY - eps));
  out.width = std::max(0, right - originX);
  out.height = std::max(0, bottom - originY);
  if (out.width == 0 || out.height == 0 || source.width == 0 || source.height == 0) {
    out.width = out.height = 0;
    return out;
  }
  const std::vector<Tap> columns = Taps(source.width, left, scaleX, originX, out.width);
  const std::vector<Tap> rows = Taps(source.height, top, scaleY, originY, out.height);

  // Premultiplied source.
  const size_t sourcePixels = static_cast<size_t>(source.width) * static_cast<size_t>(source.height);
  std::vector<float> premultiplied(sourcePixels * 4);
  for (size_t i = 0; i < sourcePixels; ++i) {
    const double alpha = source.rgba[i * 4 + 3] / 255.0;
    for (int c = 0; c < 3; ++c) premultiplied[i * 4 + c] = static_cast<float>(source.rgba[i * 4 + c] * alpha);
    premultiplied[i * 4 + 3] = source.rgba[i * 4 + 3];
  }
  // Horizontal pass: source rows x destination columns.
  std::vector<float> wide(static_cast<size_t>(source.height) * static_cast<size_t>(out.width) * 4, 0.0f);
  for (int32_t y = 0; y < source.height; ++y) {
    for (int32_t x = 0; x < out.width; ++x) {
      const Tap& tap = columns[static_cast<size_t>(x)];
      float* target = &wide[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4];
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        const float* p = &premultiplied[(static_cast<size_t>(y) * static_cast<size_t>(source.width) +
                                          static_cast<size_t>(tap.first) + k) * 4];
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
