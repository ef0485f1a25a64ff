// Trees, rocks, fences, flowers and bushes, each standing on the drawing point of its tile.
// Trees cast a translucent shadow, so their frames are drawn blended with a plane.
#include <cmath>

#include "canvas.h"
#include "noise.h"
#include "world_sprites.h"

namespace {

// About 35% of full opacity; used for the shadows of trees and bushes.
constexpr uint8_t kShadowOpacity = 90;

// A ball of leaves lit from the upper left: darker rim, lighter crown, speckled.
void LeafBall(Canvas& canvas, double cx, double cy, double r, uint32_t leaf, uint32_t seed) {
  // Painted from back to front: the dark ellipse stays visible as a rim because the lighter ones
  // are smaller and shifted towards the light.
  canvas.FillEllipse(cx, cy, r, r * 0.9, Shade(leaf, 0.72));
  canvas.FillEllipse(cx - r * 0.12, cy - r * 0.12, r * 0.84, r * 0.76, leaf);
  canvas.FillEllipse(cx - r * 0.32, cy - r * 0.34, r * 0.42, r * 0.36, Shade(leaf, 1.22));
  for (int y = static_cast<int>(cy - r); y < cy + r; ++y)
    for (int x = static_cast<int>(cx - r); x < cx + r; ++x) {
      double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / (r * 0.9);
      // Measured against the rim ellipse, so the speckles stay inside the ball and its outline
      // stays smooth.
      if (dx * dx + dy * dy > 0.85) continue;
      double n = Hash01(x, y, seed);
      if (n > 0.9) canvas.Plot(x, y, Shade(leaf, 1.35));
      else if (n < 0.1) canvas.Plot(x, y, Shade(leaf, 0.6));
    }
}

// Key 1 is a fir, key 2 a birch with pale bark, and other keys share the leafy crown. The shadow
// comes first, so the opaque trunk and crown replace it where they overlap and only the uncovered
// part stays translucent.
SpriteFileAction Tree(int32_t key) {
  Canvas canvas(72, 104, 36, 92);
  canvas.FillEllipse(6, 0, 22, 9, Rgb(0, 0, 0), kShadowOpacity);
  uint32_t bark = key == 2 ? Rgb(226, 222, 210) : Rgb(104, 72, 44);
  canvas.FillPolygon({{-4, 2}, {4, 2}, {3, -34}, {-3, -34}}, bark);
  canvas.FillPolygon({{1, 2}, {4, 2}, {3, -34}, {1, -34}}, Shade(bark, 0.75));
  if (key == 2)  // birch marks
    for (double y = -30; y < 0; y += 7) canvas.FillPolygon({{-4, y}, {1, y}, {1, y + 2}, {-4, y + 2}}, Rgb(40, 40, 40));
  if (key == 1) {
    // A fir: stacked tiers, widest at the bottom.
    const uint32_t needle = Rgb(38, 98, 58);
    // Each tier starts 16 pixels above the last but is 30 tall, so neighbours overlap by 14. The
    // half width shrinks from 26 to 11.
    for (int tier = 0; tier < 4; ++tier) {
      double base = -18 - tier * 16;
      double half = 26 - tier * 5;
      canvas.FillPolygon({{-half, base}, {half, base}, {0, base - 30}}, Shade(needle, 0.75));
      // Stops short of the right edge, leaving the darker triangle visible there as the shaded
      // side.
      canvas.FillPolygon({{-half + 3, base - 2}, {2, base - 2}, {0, base - 28}}, needle);
    }
  } else {
    uint32_t leaf = key == 0 ? Rgb(58, 122, 48) : Rgb(120, 164, 64);
    // The balls use different seeds so their speckles differ; the top one is drawn last and covers
    // the lower two.
    LeafBall(canvas, -10, -44, 17, leaf, 11 + key);
    LeafBall(canvas, 11, -46, 16, leaf, 21 + key);
    LeafBall(canvas, 0, -62, 19, leaf, 31 + key);
  }
  return {"tree", key, {canvas.ToFrame(100, /*translucent=*/true)}};
}

// Scaling by s shrinks the points towards (0, 0), the tile's drawing point, so the smaller rock
// stays in place. The dark outline is filled first, and what the top and left faces leave
// uncovered becomes the shaded side.
SpriteFileAction Rock(int32_t key) {
  Canvas canvas(40, 30, 20, 20);
  double s = key == 0 ? 1.0 : 0.7;
  uint32_t stone = key == 0 ? Rgb(128, 126, 120) : Rgb(146, 138, 126);
  std::vector<Point> outline = {{-14 * s, 2 * s}, {-12 * s, -8 * s}, {-4 * s, -15 * s},
                                {7 * s, -13 * s},  {14 * s, -4 * s},  {12 * s, 4 * s},
                                {0, 7 * s}};
  canvas.FillPolygon(outline, Shade(stone, 0.7));
  canvas.FillPolygon({{-12 * s, -6 * s}, {-4 * s, -14 * s}, {7 * s, -12 * s}, {10 * s, -5 * s},
                      {0, -1 * s}},
                     Shade(stone, 1.15));
  canvas.FillPolygon({{-12 * s, -6 * s}, {0, -1 * s}, {0, 6 * s}, {-13 * s, 1 * s}}, stone);
  return {"rock", key, {canvas.ToFrame(100, false)}};
}

// A fence segment across its tile, along the tile x axis (key 0: screen step (20, 10)) or the
// y axis (key 1: screen step (20, -10)), so neighbouring segments join into one fence.
SpriteFileAction Fence(int32_t key) {
  Canvas canvas(44, 40, 22, 30);
  const uint32_t wood = Rgb(150, 108, 62);
  double sy = key == 0 ? 5 : -5;
  // The ends lie half a tile step either side of the centre. For key 0 they are (-10, -5) and (10,
  // 5), so the neighbour at (20, 10) begins exactly where this one ends.
  Point from = {-10, -sy}, to = {10, sy};
  for (double rail : {-8.0, -15.0}) {
    canvas.Line({from.x, from.y + rail}, {to.x, to.y + rail}, 2.5, Shade(wood, 0.85));
    canvas.Line({from.x, from.y + rail - 1}, {to.x, to.y + rail - 1}, 1.0, Shade(wood, 1.15));
  }
  // Drawn after the rails so that the post stands in front of them.
  canvas.FillPolygon({{-2, 1}, {2, 1}, {2, -19}, {0, -21}, {-2, -19}}, wood);
  canvas.FillPolygon({{0, 1}, {2, 1}, {2, -19}, {0, -21}}, Shade(wood, 0.75));
  return {"fence", key, {canvas.ToFrame(100, false)}};
}

// Positions are hashed from the flower's index and the key, giving each kind its own fixed layout
// with x from -10 to 9 and y from -4 to 3. The key indexes kPetals, so it must be 0 to 2.
SpriteFileAction Flowers(int32_t key) {
  Canvas canvas(28, 16, 14, 8);
  static const uint32_t kPetals[3] = {Rgb(236, 214, 64), Rgb(232, 96, 110), Rgb(236, 236, 240)};
  for (int i = 0; i < 7; ++i) {
    int x = static_cast<int>(Hash01(i, key, 5) * 20) - 10;
    int y = static_cast<int>(Hash01(i, key, 6) * 8) - 4;
    canvas.Plot(x, y + 1, Rgb(40, 96, 36));
    // These radii cover the centre pixel and its four direct neighbours; the centre is then
    // darkened.
    canvas.FillEllipse(x + 0.5, y + 0.5, 1.6, 1.2, kPetals[key]);
    canvas.Plot(x, y, Shade(kPetals[key], 0.7));
  }
  return {"flowers", key, {canvas.ToFrame(100, false)}};
}

// As in Tree, the shadow goes first and the frame must be translucent for its opacity to be kept.
SpriteFileAction Bush() {
  Canvas canvas(40, 32, 20, 24);
  canvas.FillEllipse(3, 0, 14, 5, Rgb(0, 0, 0), kShadowOpacity);
  LeafBall(canvas, -5, -8, 9, Rgb(64, 120, 50), 41);
  LeafBall(canvas, 6, -9, 9, Rgb(64, 120, 50), 42);
  LeafBall(canvas, 0, -14, 9, Rgb(72, 130, 54), 43);
  return {"bush", 0, {canvas.ToFrame(100, true)}};
}

}  // namespace

SpriteFile MakeScenerySprite() {
  SpriteFile sprite;
  sprite.pixelFormat = 1;
  for (int32_t k = 0; k < kTreeKinds; ++k) sprite.actions.push_back(Tree(k));
  for (int32_t k = 0; k < kRockKinds; ++k) sprite.actions.push_back(Rock(k));
  // The two fence keys are directions rather than looks, hence the fixed count.
  for (int32_t k = 0; k < 2; ++k) sprite.actions.push_back(Fence(k));
  for (int32_t k = 0; k < kFlowerKinds; ++k) sprite.actions.push_back(Flowers(k));
  sprite.actions.push_back(Bush());
  return sprite;
}
