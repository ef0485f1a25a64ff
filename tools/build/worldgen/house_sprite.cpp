// A 3 x 3 tile house drawn on its front corner tile: the footprint diamond's bottom vertex
// is 10 pixels below that tile's drawing point, its side vertices 60 pixels to either side.
#include "canvas.h"
#include "world_sprites.h"

namespace {

constexpr double kWallHeight = 38;
constexpr double kRoofHeight = 42;
constexpr double kEaves = 6;

struct Scheme {
  uint32_t wall;
  uint32_t roof;
  uint32_t trim;
};

Point Along(Point a, Point b, double t, double up) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - up};
}

// A window or door in a wall from `a` to `b`: from t0 to t1 along it, from h0 to h1 up.
void Opening(Canvas& canvas, Point a, Point b, double t0, double t1, double h0, double h1,
             uint32_t color, uint32_t frame) {
  canvas.FillPolygon({Along(a, b, t0 - 0.02, h0 - 1.5), Along(a, b, t1 + 0.02, h0 - 1.5),
                      Along(a, b, t1 + 0.02, h1 + 1.5), Along(a, b, t0 - 0.02, h1 + 1.5)},
                     frame);
  canvas.FillPolygon({Along(a, b, t0, h0), Along(a, b, t1, h0), Along(a, b, t1, h1),
                      Along(a, b, t0, h1)},
                     color);
}

SpriteFileAction House(int32_t key) {
  static const Scheme kSchemes[kHouseKinds] = {
      {Rgb(226, 214, 186), Rgb(172, 64, 48), Rgb(110, 78, 50)},
      {Rgb(236, 232, 224), Rgb(66, 92, 140), Rgb(90, 90, 96)},
      {Rgb(190, 150, 106), Rgb(96, 74, 60), Rgb(70, 52, 36)}};
  const Scheme& scheme = kSchemes[key];
  Canvas canvas(140, 118, 70, 104);

  const Point bottom = {0, 10}, left = {-60, -20}, right = {60, -20};
  const double h = kWallHeight;
  // Walls: the left face in the light, the right face in shade.
  canvas.FillPolygon({left, bottom, {bottom.x, bottom.y - h}, {left.x, left.y - h}}, scheme.wall);
  canvas.FillPolygon({bottom, right, {right.x, right.y - h}, {bottom.x, bottom.y - h}},
                     Shade(scheme.wall, 0.78));
  // Timber corner and sill.
  canvas.Line(bottom, {bottom.x, bottom.y - h}, 2.5, scheme.trim);
  canvas.Line(left, bottom, 2.0, Shade(scheme.trim, 0.8));
  canvas.Line(bottom, right, 2.0, Shade(scheme.trim, 0.7));

  const uint32_t glass = Rgb(120, 170, 206);
  Opening(canvas, left, bottom, 0.22, 0.40, 14, 26, glass, scheme.trim);
  Opening(canvas, left, bottom, 0.62, 0.80, 14, 26, glass, scheme.trim);
  Opening(canvas, bottom, right, 0.40, 0.60, 0, 24, Shade(scheme.trim, 0.9), Shade(scheme.trim, 0.6));
  Opening(canvas, bottom, right, 0.74, 0.88, 14, 26, Shade(glass, 0.8), Shade(scheme.trim, 0.8));

  // A hipped roof over the walls, with eaves.
  const Point eaveLeft = {left.x - kEaves, left.y - h}, eaveRight = {right.x + kEaves, right.y - h};
  const Point eaveBottom = {0, bottom.y - h + kEaves / 2}, eaveTop = {0, -50 - h - kEaves / 2};
  const Point apex = {0, -20 - h - kRoofHeight};
  canvas.FillPolygon({eaveLeft, eaveTop, apex}, Shade(scheme.roof, 0.7));
  canvas.FillPolygon({eaveTop, eaveRight, apex}, Shade(scheme.roof, 0.6));
  canvas.FillPolygon({eaveLeft, eaveBottom, apex}, scheme.roof);
  canvas.FillPolygon({eaveBottom, eaveRight, apex}, Shade(scheme.roof, 0.8));
  // Roof tiles: lines parallel to the eaves.
  for (double t = 0.2; t < 1.0; t += 0.2) {
    canvas.Line(Along(eaveLeft, apex, t, 0), Along(eaveBottom, apex, t, 0), 1.0,
                Shade(scheme.roof, 0.85));
    canvas.Line(Along(eaveBottom, apex, t, 0), Along(eaveRight, apex, t, 0), 1.0,
                Shade(scheme.roof, 0.68));
  }
  canvas.Line(eaveBottom, apex, 1.5, Shade(scheme.roof, 1.2));
  // Chimney on the right slope.
  canvas.FillPolygon({{22, -78}, {30, -74}, {30, -92}, {22, -96}}, Shade(scheme.trim, 0.9));
  canvas.FillPolygon({{30, -74}, {36, -77}, {36, -95}, {30, -92}}, Shade(scheme.trim, 0.7));
  return {"house", key, {canvas.ToFrame(100, false)}};
}

}  // namespace

SpriteFile MakeHouseSprite() {
  SpriteFile sprite;
  sprite.pixelFormat = 1;
  for (int32_t k = 0; k < kHouseKinds; ++k) sprite.actions.push_back(House(k));
  return sprite;
}
