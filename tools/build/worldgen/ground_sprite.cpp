// Ground diamonds: 40 x 20, centred on the tile's drawing point. Sampling at pixel centres
// makes neighbouring diamonds meet without gaps or overlaps.
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "world_sprites.h"

namespace {

using Texture = uint32_t (*)(int x, int y, uint32_t seed, int kind);

// One hash per pixel picks about 7% lit and 8% shadowed pixels. The rest vary by 5% either way,
// with x / 2 giving horizontal pairs the same shade.
uint32_t GrassTexel(int x, int y, uint32_t seed, int kind) {
  static const uint32_t kShades[4] = {Rgb(76, 140, 58), Rgb(88, 154, 64), Rgb(68, 128, 54),
                                      Rgb(98, 160, 70)};
  uint32_t base = kShades[kind % 4];
  double n = Hash01(x, y, seed);
  if (n > 0.93) return Shade(base, 1.22);  // lit blades
  if (n < 0.08) return Shade(base, 0.80);  // shadowed blades
  return Shade(base, 0.95 + 0.1 * Hash01(x / 2, y, seed + 7));
}

// Like GrassTexel, but y / 2 pairs pixels vertically, and pebbles have a fixed colour whatever the
// kind.
uint32_t DirtTexel(int x, int y, uint32_t seed, int kind) {
  uint32_t base = kind == 0 ? Rgb(150, 116, 74) : Rgb(140, 106, 68);
  double n = Hash01(x, y, seed);
  if (n > 0.95) return Rgb(178, 160, 130);  // pebbles
  if (n < 0.07) return Shade(base, 0.78);
  return Shade(base, 0.94 + 0.12 * Hash01(x, y / 2, seed + 3));
}

uint32_t SandTexel(int x, int y, uint32_t seed, int kind) {
  uint32_t base = kind == 0 ? Rgb(222, 204, 150) : Rgb(212, 192, 140);
  double n = Hash01(x, y, seed);
  if (n > 0.94) return Shade(base, 0.86);
  // n is at most 0.94 here, so the factor stays between 0.97 and about 1.03.
  return Shade(base, 0.97 + 0.06 * n);
}

// Tripling y squeezes the noise vertically: at scale 6 its features are about 6 pixels wide but 2
// tall.
uint32_t WaterTexel(int x, int y, uint32_t seed, int kind) {
  uint32_t base = kind == 0 ? Rgb(40, 88, 150) : Rgb(58, 116, 172);
  // Short horizontal wave crests.
  double wave = ValueNoise(x, y * 3.0, 6.0, seed);
  if (wave > 0.78) return Mix(base, Rgb(200, 225, 245), 0.55);
  return Shade(base, 0.94 + 0.12 * wave);
}

// The key also serves as the texture's kind. The strict test on pixel centres gives 2 pixels in
// the top row (y = -10) and 38 in row 0. The texture gets coordinates shifted to start at 0, since
// halving negative ones would round towards zero and make an uneven group around the centre.
SpriteFileAction Diamond(const char* name, int32_t key, Texture texture, uint32_t seed) {
  Canvas canvas(40, 20, 20, 10);
  for (int y = -10; y < 10; ++y)
    for (int x = -20; x < 20; ++x)
      if (std::fabs(x + 0.5) / 20.0 + std::fabs(y + 0.5) / 10.0 < 1.0)
        canvas.Plot(x, y, texture(x + 20, y + 10, seed, key));
  return {name, key, {canvas.ToFrame(/*delay=*/100, /*translucent=*/false)}};
}

}  // namespace

// Fixed seeds, spaced 100 apart per terrain, make the texture repeatable and give each kind its
// own pattern.
SpriteFile MakeGroundSprite() {
  SpriteFile sprite;
  sprite.pixelFormat = 0;
  for (int32_t k = 0; k < kGrassKinds; ++k)
    sprite.actions.push_back(Diamond("grass", k, GrassTexel, 100 + k));
  for (int32_t k = 0; k < kDirtKinds; ++k)
    sprite.actions.push_back(Diamond("dirt", k, DirtTexel, 200 + k));
  for (int32_t k = 0; k < kSandKinds; ++k)
    sprite.actions.push_back(Diamond("sand", k, SandTexel, 300 + k));
  for (int32_t k = 0; k < kWaterKinds; ++k)
    sprite.actions.push_back(Diamond("water", k, WaterTexel, 400 + k));
  return sprite;
}
