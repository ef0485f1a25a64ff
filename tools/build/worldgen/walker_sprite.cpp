// The walking figure: for each direction a run of frames whose offsets carry it from its tile
// towards the next one, so that at the end of the run the map moves it there without a jump.
// Frame 0, at offset 0, is also the pose at rest. The soft shadow makes every frame
// translucent at its feet.
#include <cmath>

#include "canvas.h"
#include "world_sprites.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

SpriteFileFrame Figure(int32_t direction, int32_t frame) {
  Canvas canvas(44, 64, 22, 56);
  // The direction of travel on the screen, and the stride phase.
  const double sx = (kDx[direction] + kDy[direction]) * 20.0;
  const double sy = (kDx[direction] - kDy[direction]) * 10.0;
  const double length = std::hypot(sx, sy);
  const double fx = sx / length, fy = sy / length;
  const double swing = std::sin(2 * kPi * frame / kWalkFrames) * 4.5;
  const double bob = std::fabs(std::sin(2 * kPi * frame / kWalkFrames)) * -1.2;

  const uint32_t skin = Rgb(234, 190, 150), hair = Rgb(92, 56, 30);
  const uint32_t tunic = Rgb(58, 92, 168), trousers = Rgb(70, 62, 56), boots = Rgb(48, 34, 26);

  canvas.FillEllipse(0, 0, 10, 4.5, Rgb(0, 0, 0), /*opacity=*/96);

  // Legs and arms swing opposite each other along the direction of travel; the one on the far
  // side is drawn first and darker.
  auto leg = [&](double side, double phase, double shade) {
    Point hip = {side * 3.0, -17 + bob};
    Point foot = {side * 3.0 + fx * swing * phase, -1 + fy * swing * phase * 0.5};
    canvas.Line(hip, foot, 3.6, Shade(trousers, shade));
    canvas.FillEllipse(foot.x + fx * 1.2, foot.y, 2.4, 1.6, Shade(boots, shade));
  };
  auto arm = [&](double side, double phase, double shade) {
    Point shoulder = {side * 6.0, -31 + bob};
    Point hand = {side * 7.0 - fx * swing * phase * 0.8, -19 + bob - fy * swing * phase * 0.3};
    canvas.Line(shoulder, hand, 3.0, Shade(tunic, shade * 0.9));
    canvas.FillEllipse(hand.x, hand.y, 1.7, 1.7, Shade(skin, shade));
  };
  const double far = fx >= 0 ? -1 : 1;
  leg(far, 1, 0.8);
  arm(far, -1, 0.8);
  leg(-far, -1, 1.0);
  canvas.FillEllipse(0, -25 + bob, 6.5, 9.5, tunic);
  canvas.FillEllipse(-1.5, -28 + bob, 3.0, 5.0, Shade(tunic, 1.25));
  canvas.Line({-6, -18 + bob}, {6, -18 + bob}, 1.6, Rgb(90, 60, 36));  // belt
  arm(-far, 1, 1.0);

  // Head: hair all round, the face on the side the figure faces.
  const double hy = -40 + bob;
  canvas.FillEllipse(0, hy, 5.8, 6.0, hair);
  if (fy > -0.5) {
    canvas.FillEllipse(fx * 2.0, hy + 1.2, 4.4, 4.4, skin);
    if (std::fabs(fx) < 0.8) {
      canvas.Plot(static_cast<int>(std::floor(fx * 2.0 - 2)), static_cast<int>(hy), Rgb(30, 30, 40));
      canvas.Plot(static_cast<int>(std::floor(fx * 2.0 + 1)), static_cast<int>(hy), Rgb(30, 30, 40));
    } else {
      canvas.Plot(static_cast<int>(std::floor(fx * 3.5)), static_cast<int>(hy), Rgb(30, 30, 40));
    }
  } else {
    canvas.FillEllipse(fx * 3.0, hy + 2.0, 2.6, 3.0, skin);  // a glimpse of cheek
  }

  SpriteFileFrame result = canvas.ToFrame(kWalkFrameDelay, /*translucent=*/true);
  result.offsetX = static_cast<int16_t>(std::lround(sx * frame / kWalkFrames));
  result.offsetY = static_cast<int16_t>(std::lround(sy * frame / kWalkFrames));
  return result;
}

}  // namespace

SpriteFile MakeWalkerSprite() {
  SpriteFile sprite;
  sprite.pixelFormat = 1;
  for (int32_t direction = 0; direction < 8; ++direction) {
    SpriteFileAction action{"walk", direction, {}};
    for (int32_t frame = 0; frame < kWalkFrames; ++frame)
      action.frames.push_back(Figure(direction, frame));
    sprite.actions.push_back(std::move(action));
  }
  return sprite;
}
