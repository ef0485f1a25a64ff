#include "content/tiled/object_cover.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tiled {

namespace {

// Tiles from the map beyond which a shape is refused: doubles there no longer place a cell's
// centre to better than a tile.
constexpr double kFarAway = 1e12;

struct Vec {
  double x = 0;
  double y = 0;
};

// A 2 x 2 matrix [a b; c d].
struct Linear {
  double a = 1, b = 0, c = 0, d = 1;
  Vec operator()(Vec v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
  Linear operator*(const Linear& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d};
  }
};

bool Usable(double value) { return std::isfinite(value) && std::fabs(value) <= kFarAway; }

// Cosine and sine of a turn in degrees, exact for quarter turns so shapes turned by them stay
// on the grid.
void Turn(double degrees, double& cosine, double& sine) {
  const double quarters = degrees / 90;
  if (quarters == std::floor(quarters)) {
    static constexpr double kCos[4] = {1, 0, -1, 0};
    static constexpr double kSin[4] = {0, 1, 0, -1};
    const int64_t index = ((static_cast<int64_t>(std::fmod(quarters, 4)) % 4) + 4) % 4;
    cosine = kCos[index];
    sine = kSin[index];
    return;
  }
  const double radians = degrees * std::numbers::pi / 180;
  cosine = std::cos(radians);
  sine = std::sin(radians);
}

// From the shape's own coordinates (pixels from its position) to tiles along the grid's axes.
// Tiled turns a shape on the screen, where a tile is tileWidth x tileHeight pixels wide.
Linear ShapeToTiles(const Object& object, const CoverGrid& grid) {
  const double th = grid.tileHeight;
  const Linear toTiles{1 / th, 0, 0, 1 / th};
  if (object.rotation == 0 && !object.screenShape) return toTiles;
  const double r = grid.tileWidth / (2 * th);
  const Linear toScreen{r, -r, 0.5, 0.5};
  const Linear fromScreen{1 / (2 * r), 1, -1 / (2 * r), 1};
  double cosine = 1;
  double sine = 0;
  Turn(object.rotation, cosine, sine);
  // Clockwise on a screen whose y axis points down.
  const Linear rotate{cosine, -sine, sine, cosine};
  return toTiles * fromScreen * (object.screenShape ? rotate : rotate * toScreen);
}

// Cell indices for a coordinate, clamped to just outside [0, cells) so huge values stay integers.
int64_t Clamp(double value, int32_t cells) {
  return static_cast<int64_t>(std::clamp(value, -1.0, static_cast<double>(cells) + 1));
}

// The rows whose centres lie within [low, high].
void Rows(double low, double high, const CoverGrid& grid, int64_t& first, int64_t& last) {
  first = std::max<int64_t>(0, Clamp(std::ceil(low - 0.5), grid.height));
  last = std::min<int64_t>(grid.height - 1, Clamp(std::floor(high - 0.5), grid.height));
}

// Takes `amount` from `work`; false when there is not that much left.
bool Take(uint64_t& work, uint64_t amount) {
  if (amount > work) {
    work = 0;
    return false;
  }
  work -= amount;
  return true;
}

// The cells of row `y` whose centres lie in [from, to) (`closed`: [from, to]); false when
// `work` runs out.
bool CoverSpan(int64_t y, double from, double to, bool closed, const CoverGrid& grid, uint64_t& work,
               const std::function<void(int32_t, int32_t)>& cover) {
  const int64_t first = std::max<int64_t>(0, Clamp(std::ceil(from - 0.5), grid.width));
  const int64_t last = std::min<int64_t>(
      grid.width - 1, closed ? Clamp(std::floor(to - 0.5), grid.width) : Clamp(std::ceil(to - 0.5), grid.width) - 1);
  if (last >= first && !Take(work, static_cast<uint64_t>(last - first + 1))) return false;
  for (int64_t x = first; x <= last; ++x) cover(static_cast<int32_t>(x), static_cast<int32_t>(y));
  return true;
}

bool CoverPolygon(const std::vector<Vec>& points, const CoverGrid& grid, uint64_t& work,
                  const std::function<void(int32_t, int32_t)>& cover) {
  if (points.size() < 3) return true;
  // Each edge with its lower end first. An edge counts on a row when it spans the row's centre
  // line, its lower end included, so a centre on an edge along the row goes to the side below.
  struct Edge {
    Vec low;
    Vec high;
  };
  std::vector<Edge> edges;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    if (points[i].y == points[j].y) continue;  // along a row: never spans a centre line
    edges.push_back(points[i].y < points[j].y ? Edge{points[i], points[j]} : Edge{points[j], points[i]});
  }
  if (edges.empty()) return true;
  std::sort(edges.begin(), edges.end(), [](const Edge& e, const Edge& f) { return e.low.y < f.low.y; });
  double high = edges[0].high.y;
  for (const Edge& edge : edges) high = std::max(high, edge.high.y);
  int64_t first = 0;
  int64_t last = 0;
  Rows(edges[0].low.y, high, grid, first, last);
  // Row by row, only the edges spanning it: an outline of many short edges costs little more
  // than its edges and the cells it covers.
  std::vector<const Edge*> active;
  std::vector<double> crossings;
  size_t next = 0;
  for (int64_t row = first; row <= last; ++row) {
    const double y = row + 0.5;
    for (; next < edges.size() && edges[next].low.y <= y; ++next) active.push_back(&edges[next]);
    std::erase_if(active, [y](const Edge* edge) { return edge->high.y <= y; });
    if (!Take(work, (active.size() + 1) * kCrossingWork)) return false;
    crossings.clear();
    for (const Edge* edge : active)
      crossings.push_back(edge->low.x + (y - edge->low.y) * (edge->high.x - edge->low.x) / (edge->high.y - edge->low.y));
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2)
      if (!CoverSpan(row, crossings[k], crossings[k + 1], false, grid, work, cover)) return false;
  }
  return true;
}

bool CoverEllipse(const Object& object, Vec origin, const Linear& toTiles, const std::vector<Vec>& corners,
                  const CoverGrid& grid, uint64_t& work, const std::function<void(int32_t, int32_t)>& cover) {
  const double det = toTiles.a * toTiles.d - toTiles.b * toTiles.c;
  if (!(object.width > 0 && object.height > 0) || det == 0 || !std::isfinite(det)) return true;
  // Tiles back to the unit circle: n = D (T^-1 (q - origin)) - (1, 1), D = diag(2 / w, 2 / h).
  const Linear back{toTiles.d / det, -toTiles.b / det, -toTiles.c / det, toTiles.a / det};
  const Linear unit = Linear{2 / object.width, 0, 0, 2 / object.height} * back;
  const Vec shift = unit(origin);
  double low = corners[0].y;
  double high = corners[0].y;
  for (const Vec& p : corners) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  int64_t first = 0;
  int64_t last = 0;
  Rows(low, high, grid, first, last);
  for (int64_t row = first; row <= last; ++row) {
    // Along the row n(x) = u x + v; |n| <= 1 is an interval of x.
    const double y = row + 0.5;
    const Vec u{unit.a, unit.c};
    const Vec v{unit.b * y - shift.x - 1, unit.d * y - shift.y - 1};
    const double qa = u.x * u.x + u.y * u.y;
    const double qb = 2 * (u.x * v.x + u.y * v.y);
    const double qc = v.x * v.x + v.y * v.y - 1;
    const double disc = qb * qb - 4 * qa * qc;
    if (!Take(work, 1)) return false;
    if (!(qa > 0) || !(disc >= 0) || !std::isfinite(disc)) continue;
    const double root = std::sqrt(disc);
    if (!CoverSpan(row, (-qb - root) / (2 * qa), (-qb + root) / (2 * qa), true, grid, work, cover)) return false;
  }
  return true;
}

// Liang-Barsky: `p` to `q` cut to the map's box; false when none of it lies there.
bool Clip(Vec& p, Vec& q, const CoverGrid& grid) {
  double t0 = 0;
  double t1 = 1;
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  const double edges[4][2] = {{-dx, p.x}, {dx, grid.width - p.x}, {-dy, p.y}, {dy, grid.height - p.y}};
  for (const auto& [step, room] : edges) {
    if (step == 0) {
      if (room < 0) return false;
      continue;
    }
    const double t = room / step;
    if (step < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const Vec start{p.x + t0 * dx, p.y + t0 * dy};
  q = {p.x + t1 * dx, p.y + t1 * dy};
  p = start;
  return true;
}

// The cell a segment leaving `at` along `step` enters first.
int64_t StartCell(double at, double step) {
  const double cell = std::floor(at);
  return static_cast<int64_t>(step < 0 && cell == at ? cell - 1 : cell);
}

bool CoverSegment(Vec p, Vec q, const CoverGrid& grid, uint64_t& work,
                  const std::function<void(int32_t, int32_t)>& cover) {
  if (!Take(work, 1)) return false;
  if (!Clip(p, q, grid)) return true;
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  int64_t x = StartCell(p.x, dx);
  int64_t y = StartCell(p.y, dy);
  const int64_t stepX = dx > 0 ? 1 : -1;
  const int64_t stepY = dy > 0 ? 1 : -1;
  // The segment's parameter at the next vertical and horizontal grid line.
  const double inf = HUGE_VAL;
  double nextX = dx == 0 ? inf : ((dx > 0 ? x + 1 : x) - p.x) / dx;
  double nextY = dy == 0 ? inf : ((dy > 0 ? y + 1 : y) - p.y) / dy;
  const double deltaX = dx == 0 ? inf : 1 / std::fabs(dx);
  const double deltaY = dy == 0 ? inf : 1 / std::fabs(dy);
  // A clipped segment crosses at most this many cells; the bound also stops rounding loops.
  for (int64_t steps = int64_t{grid.width} + grid.height + 4; steps > 0; --steps) {
    if (!Take(work, 1)) return false;
    if (x >= 0 && y >= 0 && x < grid.width && y < grid.height) cover(static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (nextX >= 1 && nextY >= 1) break;
    if (nextX < nextY) {
      x += stepX;
      nextX += deltaX;
    } else if (nextY < nextX) {
      y += stepY;
      nextY += deltaY;
    } else {
      x += stepX;
      y += stepY;
      nextX += deltaX;
      nextY += deltaY;
    }
  }
  return true;
}

}  // namespace

Cover CoverShape(const Object& object, const CoverGrid& grid, uint64_t& work,
                 const std::function<void(int32_t, int32_t)>& cover) {
  const bool area = object.shape == ObjectShape::Rectangle || object.shape == ObjectShape::Ellipse;
  const bool line = object.shape == ObjectShape::Polygon || object.shape == ObjectShape::Polyline;
  if (object.gid != 0 || (!area && !line) || grid.tileWidth <= 0 || grid.tileHeight <= 0) return Cover::Done;
  if (!Usable(object.rotation)) return Cover::Unusable;
  const Linear toTiles = ShapeToTiles(object, grid);
  const Vec origin{object.x / grid.tileHeight, object.y / grid.tileHeight};
  if (!Usable(origin.x) || !Usable(origin.y)) return Cover::Unusable;
  std::vector<Vec> outline;
  if (area) {
    for (const Vec corner : {Vec{0, 0}, Vec{object.width, 0}, Vec{object.width, object.height}, Vec{0, object.height}})
      outline.push_back(corner);
  } else {
    for (const ObjectPoint& point : object.points) outline.push_back({point.x, point.y});
  }
  if (!Take(work, outline.size())) return Cover::TooMuch;
  for (Vec& p : outline) {
    const Vec moved = toTiles(p);
    p = {origin.x + moved.x, origin.y + moved.y};
    if (!Usable(p.x) || !Usable(p.y)) return Cover::Unusable;
  }
  bool done = true;
  switch (object.shape) {
    case ObjectShape::Rectangle:
    case ObjectShape::Polygon:
      done = CoverPolygon(outline, grid, work, cover);
      break;
    case ObjectShape::Ellipse:
      done = CoverEllipse(object, origin, toTiles, outline, grid, work, cover);
      break;
    case ObjectShape::Polyline:
      for (size_t i = 1; i < outline.size() && done; ++i) done = CoverSegment(outline[i - 1], outline[i], grid, work, cover);
      break;
    default:
      break;
  }
  return done ? Cover::Done : Cover::TooMuch;
}

}  // namespace tiled
