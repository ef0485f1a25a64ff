// The isometric projection's inverse and the walkability test.
#include <cmath>

#include "map/map.h"

namespace {

// The single-precision values nearest to 1/sqrt(5), 2/sqrt(5) and 1/(8 sqrt(5)): rotating by
// them and scaling gives the diamond's two axes. Which tile a pixel on a diamond's edge falls
// in depends on the exact rounding below.
constexpr float kInvSqrt5 = 0.4472136f;
constexpr float kTwoInvSqrt5 = 0.8944272f;
constexpr float kInvEightSqrt5 = 0.0559017f;

int32_t FloorAxis(double value) {
  int32_t tile = static_cast<int32_t>(std::trunc(value * static_cast<double>(kInvEightSqrt5)));
  return value < 0 ? tile - 1 : tile;
}

}  // namespace

void Map::ScreenToTile(int32_t centreX, int32_t centreY, int32_t pixelX, int32_t pixelY,
                       int32_t* tileX, int32_t* tileY) const {
  int32_t A = (camera_.x + camera_.y) * 20 - centreX + pixelX + 20;
  int32_t B = (camera_.x - camera_.y) * 10 - centreY + pixelY;
  float b = static_cast<float>(static_cast<double>(B) * static_cast<double>(kTwoInvSqrt5));
  double a = static_cast<double>(A) * static_cast<double>(kInvSqrt5);
  float s = static_cast<float>(a + b);
  double d = a - b;
  *tileX = FloorAxis(s);
  *tileY = FloorAxis(d);
}

bool Map::IsWalkable(int32_t x, int32_t y, int32_t dx, int32_t dy) const {
  int64_t nx = static_cast<int64_t>(x) + dx;
  int64_t ny = static_cast<int64_t>(y) + dy;
  if (nx < 0 || nx >= width_ || ny < 0 || ny >= height_) return false;
  return tiles_[static_cast<size_t>(ny)][static_cast<size_t>(nx)].blocked == 0;
}
