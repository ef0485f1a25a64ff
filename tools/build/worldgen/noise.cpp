/*
 * Hashes lattice points into repeatable pseudo-random values, blends them smoothly between the
 * points, and sums three such layers for finer detail.
 */
#include "noise.h"

#include <cmath>

// Unsigned arithmetic lets negative coordinates and overflow wrap in a defined way; dividing 24
// bits by 2^24 keeps the result below 1.
double Hash01(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

double ValueNoise(double x, double y, double scale, uint32_t seed) {
  double fx = x / scale;
  double fy = y / scale;
  int32_t x0 = static_cast<int32_t>(std::floor(fx));
  int32_t y0 = static_cast<int32_t>(std::floor(fy));
  double tx = fx - x0;
  double ty = fy - y0;
  // Smoothstep between the lattice values.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  double a = Hash01(x0, y0, seed), b = Hash01(x0 + 1, y0, seed);
  double c = Hash01(x0, y0 + 1, seed), d = Hash01(x0 + 1, y0 + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// The weights 4, 2 and 1 add up to 7, so dividing by 7 keeps the range.
double FractalNoise(double x, double y, double scale, uint32_t seed) {
  return (ValueNoise(x, y, scale, seed) * 4 + ValueNoise(x, y, scale / 2, seed + 1) * 2 +
          ValueNoise(x, y, scale / 4, seed + 2)) /
         7;
}
