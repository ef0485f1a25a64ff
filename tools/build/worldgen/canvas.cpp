/*
 * Draws shapes into three parallel row-major arrays holding colour, opacity and a painted mark.
 * Polygons, ellipses and lines all end in Plot, which shifts anchor-relative coordinates into the
 * arrays and drops what falls outside, so shapes may overhang the canvas. A later shape replaces
 * the colour and opacity beneath it instead of blending, so callers draw from back to front.
 * ToFrame then copies the result into a sprite frame.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

// Clamping here lets Shade and Mix pass channels above 255 without spilling into the next one.
uint32_t Rgb(int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

uint32_t Shade(uint32_t color, double factor) {
  auto channel = [&](int shift) {
    return static_cast<int>(std::lround(((color >> shift) & 0xFF) * factor));
  };
  return Rgb(channel(16), channel(8), channel(0));
}

// t = 0 gives a and t = 1 gives b; red 40 mixed with 200 at 0.55 gives 128.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  auto channel = [&](int shift) {
    double ca = (a >> shift) & 0xFF;
    double cb = (b >> shift) & 0xFF;
    return static_cast<int>(std::lround(ca + (cb - ca) * t));
  };
  return Rgb(channel(16), channel(8), channel(0));
}

Canvas::Canvas(int width, int height, int anchorX, int anchorY)
    : width_(width),
      height_(height),
      anchorX_(anchorX),
      anchorY_(anchorY),
      colors_(static_cast<size_t>(width * height), kColorKey),
      opacity_(static_cast<size_t>(width * height), 0),
      painted_(static_cast<size_t>(width * height), 0) {}

void Canvas::Plot(int x, int y, uint32_t color, uint8_t opacity) {
  int ix = x + anchorX_;
  int iy = y + anchorY_;
  if (ix < 0 || iy < 0 || ix >= width_ || iy >= height_) return;
  size_t i = static_cast<size_t>(iy * width_ + ix);
  // Never let a painted pixel read as the colour key.
  colors_[i] = color == kColorKey ? Rgb(0xF8, 0x08, 0xF8) : color;
  opacity_[i] = opacity;
  // Kept apart from opacity_, so a pixel plotted with opacity 0 still counts as painted.
  painted_[i] = 1;
}

bool Canvas::Painted(int x, int y) const {
  int ix = x + anchorX_;
  int iy = y + anchorY_;
  if (ix < 0 || iy < 0 || ix >= width_ || iy >= height_) return false;
  return painted_[static_cast<size_t>(iy * width_ + ix)] != 0;
}

void Canvas::FillPolygon(const std::vector<Point>& points, uint32_t color, uint8_t opacity) {
  if (points.size() < 3) return;
  double minY = points[0].y, maxY = points[0].y;
  for (const Point& p : points) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
    double cy = y + 0.5;
    std::vector<double> crossings;
    for (size_t i = 0; i < points.size(); ++i) {
      Point a = points[i];
      Point b = points[(i + 1) % points.size()];
      // An edge counts only when its ends lie on different sides of the row's centre line. A
      // vertex exactly on that line is thus not counted twice, and horizontal edges are skipped,
      // which keeps the division below from dividing by zero.
      if ((a.y <= cy) == (b.y <= cy)) continue;
      crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Takes x when its centre x + 0.5 is at or past the left crossing and before the right one:
      // crossings 2.5 and 5.5 paint 2, 3 and 4. Polygons sharing an edge therefore neither overlap
      // nor leave a gap.
      int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
      int to = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
      for (int x = from; x < to; ++x) Plot(x, y, color, opacity);
    }
  }
}

void Canvas::FillEllipse(double cx, double cy, double rx, double ry, uint32_t color,
                         uint8_t opacity) {
  for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry)); ++y)
    for (int x = static_cast<int>(std::floor(cx - rx)); x <= static_cast<int>(std::ceil(cx + rx));
         ++x) {
      double dx = (x + 0.5 - cx) / rx;
      double dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) Plot(x, y, color, opacity);
    }
}

void Canvas::Line(Point a, Point b, double thickness, uint32_t color) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  double length = std::hypot(dx, dy);
  // A line of no length has no direction to divide by, so it becomes a dot.
  if (length == 0) {
    FillEllipse(a.x, a.y, thickness / 2, thickness / 2, color);
    return;
  }
  // (nx, ny) is perpendicular to the line and half the thickness long. From (0, 0) to (10, 0) with
  // thickness 2 it is (0, 1), which fills rows -1 and 0.
  double nx = -dy / length * thickness / 2;
  double ny = dx / length * thickness / 2;
  FillPolygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny},
               {a.x - nx, a.y - ny}},
              color);
}

SpriteFileFrame Canvas::ToFrame(int32_t delay, bool translucent) const {
  SpriteFileFrame frame;
  frame.delay = delay;
  frame.colorKey = kColorKey;  // the same bytes read as red-low or red-high
  frame.flags = translucent ? 1u : 0u;
  frame.anchorX = static_cast<int16_t>(anchorX_);
  frame.anchorY = static_cast<int16_t>(anchorY_);
  frame.width = static_cast<uint16_t>(width_);
  frame.height = static_cast<uint16_t>(height_);
  frame.hasPixels = true;
  frame.pixels = colors_;
  // An opaque frame leaves the opacities out, so they matter only when translucent is set.
  if (translucent) frame.plane = opacity_;
  return frame;
}
