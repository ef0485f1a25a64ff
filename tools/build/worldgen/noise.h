// Deterministic value noise, so the sample world comes out the same on every run.
#pragma once

#include <cstdint>

// A pseudo-random value in [0, 1) for integer coordinates and a seed.
double Hash01(int32_t x, int32_t y, uint32_t seed);
// Smooth noise in [0, 1) with features about `scale` units apart.
double ValueNoise(double x, double y, double scale, uint32_t seed);
// A few octaves of ValueNoise, for natural-looking regions.
double FractalNoise(double x, double y, double scale, uint32_t seed);
