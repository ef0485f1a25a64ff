// A small drawing surface for the sample world's sprites: coordinates are relative to the
// frame's anchor (the point that lands on the tile's drawing point), pixels not painted stay
// transparent, and every painted pixel carries an opacity for translucent frames.
#pragma once

#include <cstdint>
#include <vector>

#include "content/sprite_writer.h"

struct Point {
  double x;
  double y;
};

// Colours are 0x00RRGGBB.
uint32_t Rgb(int r, int g, int b);
// Each channel scaled by `factor` (clamped), for shading faces.
uint32_t Shade(uint32_t color, double factor);
uint32_t Mix(uint32_t a, uint32_t b, double t);

class Canvas {
 public:
  Canvas(int width, int height, int anchorX, int anchorY);

  // Paints the pixel whose centre lies at (x, y) relative to the anchor, opacity 0..255.
  void Plot(int x, int y, uint32_t color, uint8_t opacity = 255);
  // Pixels whose centres lie inside the polygon (any simple polygon, even-odd rule).
  void FillPolygon(const std::vector<Point>& points, uint32_t color, uint8_t opacity = 255);
  void FillEllipse(double cx, double cy, double rx, double ry, uint32_t color,
                   uint8_t opacity = 255);
  // A thick line as a polygon.
  void Line(Point a, Point b, double thickness, uint32_t color);
  bool Painted(int x, int y) const;

  // A frame of this image: unpainted pixels get the colour key. A translucent frame carries
  // the opacities as its plane and is drawn blended.
  SpriteFileFrame ToFrame(int32_t delay, bool translucent) const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  int anchorX_;
  int anchorY_;
  std::vector<uint32_t> colors_;
  std::vector<uint8_t> opacity_;
  std::vector<uint8_t> painted_;
};

// Transparent pixels: a magenta whose channels survive the 16-bit file format unchanged.
inline constexpr uint32_t kColorKey = 0xF800F8;
