/*
 * Builds the sample map in stages on one grid of cells, each with a ground kind and an occupied
 * mark. Shape lays water, sand and roads; Reserve, PlaceHouses and PlaceGarden then claim tiles;
 * PlaceNature fills what is still free, so whatever claims tiles must run before it. Objects,
 * flowers and blocked tiles gather in lists on the way, and Write turns the grid and the lists
 * into the MapFile.
 */
#include "world_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fileio/start_tile.h"
#include "noise.h"
#include "world_sprites.h"

namespace {

enum class Ground { Grass, Dirt, Sand, Water };

struct Cell {
  Ground ground = Ground::Grass;
  bool occupied = false;  // something stands here or the tile is kept clear
};

class World {
 public:
  World() : cells_(static_cast<size_t>(kWorldSize * kWorldSize)) {}

  bool Inside(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < kWorldSize && y < kWorldSize;
  }
  // Cells lie row by row, so (3, 2) is index 203. There is no bounds check: callers that may step
  // over the edge ask Inside first.
  Cell& At(int32_t x, int32_t y) { return cells_[static_cast<size_t>(y * kWorldSize + x)]; }

  void Shape();
  void Reserve(int32_t cx, int32_t cy, int32_t radius);
  void PlaceHouses();
  void PlaceGarden();
  void PlaceNature();
  MapFile Write();

 private:
  void Road(std::vector<std::pair<double, double>> waypoints, double width);
  bool FreeGrass(int32_t x, int32_t y) {
    return Inside(x, y) && At(x, y).ground == Ground::Grass && !At(x, y).occupied;
  }
  // Separate from `occupied`: that mark only keeps PlaceNature off a tile, while this list becomes
  // the blocked flag in the map file. A house's margin is occupied but not blocked.
  void Block(int32_t x, int32_t y) { blocked_.push_back({x, y}); }
  // (x, y) and (x2, y2) are opposite corners of the footprint; an object on a single tile passes
  // the same tile twice.
  void Add(int32_t x, int32_t y, int32_t x2, int32_t y2, int32_t spriteId, const char* action,
           int32_t key) {
    MapFileDynamic object;
    object.x = static_cast<int16_t>(x);
    object.y = static_cast<int16_t>(y);
    object.x2 = static_cast<int16_t>(x2);
    object.y2 = static_cast<int16_t>(y2);
    object.spriteId = spriteId;
    object.actionName = action;
    object.directionKey = key;
    dynamics_.push_back(object);
  }
  void AddStatic(int32_t x, int32_t y, const char* action, int32_t key) {
    MapFileStatic object;
    object.x = static_cast<int16_t>(x);
    object.y = static_cast<int16_t>(y);
    object.spriteId = kScenerySpriteId;
    object.actionName = action;
    object.directionKey = key;
    decorations_.push_back(object);
  }

  std::vector<Cell> cells_;
  std::vector<std::pair<int32_t, int32_t>> blocked_;
  std::vector<MapFileDynamic> dynamics_;
  std::vector<MapFileStatic> decorations_;
};

void World::Shape() {
  for (int32_t y = 0; y < kWorldSize; ++y)
    for (int32_t x = 0; x < kWorldSize; ++x) {
      // The sea along the low-y shore, with a beach.
      double coast = 2.5 + 3.0 * FractalNoise(x, 0, 14, 5);
      // A lake north-east of the village.
      double lake = std::hypot((x - 66) * 1.0, (y - 40) * 1.3) - 7.5 - 4 * ValueNoise(x, y, 5, 9);
      // Water is tested before sand, so a beach never cuts into the other water body. What matches
      // neither test keeps the cell's default, grass.
      if (y < coast || lake < 0)
        At(x, y).ground = Ground::Water;
      else if (y < coast + 2.2 || lake < 1.6)
        At(x, y).ground = Ground::Sand;
    }
  // The coast road, the north road, and a track to the lake.
  Road({{8, 11.5}, {30, 11.5}, {60, 11.5}, {96, 13}}, 2.0);
  // Roads come after the water because Road leaves water tiles alone; sand and grass under them
  // turn to dirt.
  Road({{44.5, 11}, {44.5, 30}, {46, 60}, {42, 96}}, 2.0);
  Road({{45, 28}, {52, 30}, {58, 33}}, 1.2);
  Road({{30, 11.5}, {28, 24}, {20, 40}, {14, 70}}, 1.2);
}

// Stamps a disc of dirt at points along each segment. The disc's radius is 0.75 of `width`,
// measured to tile centres: width 2.0 around y = 11.5 reaches 1.5, so rows 10, 11 and 12 become
// dirt, while rows 9 and 13, with centres 2 away, do not.
void World::Road(std::vector<std::pair<double, double>> waypoints, double width) {
  for (size_t i = 0; i + 1 < waypoints.size(); ++i) {
    auto [x0, y0] = waypoints[i];
    auto [x1, y1] = waypoints[i + 1];
    // About four points per tile, so the discs overlap without gaps: a segment 22 long gets 89
    // steps. The added 1 also keeps the division below from being by zero when two waypoints
    // coincide.
    int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 4) + 1;
    for (int s = 0; s <= steps; ++s) {
      double t = static_cast<double>(s) / steps;
      double cx = x0 + (x1 - x0) * t, cy = y0 + (y1 - y0) * t;
      for (int32_t y = static_cast<int32_t>(cy - width); y <= cy + width; ++y)
        for (int32_t x = static_cast<int32_t>(cx - width); x <= cx + width; ++x)
          if (Inside(x, y) && std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= width * 0.75 &&
              At(x, y).ground != Ground::Water)
            At(x, y).ground = Ground::Dirt;
    }
  }
}

// Marks a square, not a circle: radius 3 covers 7 x 7 tiles, clipped at the map's edge. The ground
// itself is unchanged.
void World::Reserve(int32_t cx, int32_t cy, int32_t radius) {
  for (int32_t y = cy - radius; y <= cy + radius; ++y)
    for (int32_t x = cx - radius; x <= cx + radius; ++x)
      if (Inside(x, y)) At(x, y).occupied = true;
}

// Houses by the roads; each blocks its 3 x 3 tiles and keeps a margin clear around it.
void World::PlaceHouses() {
  struct HouseSpot {
    int32_t x, y, kind;  // front corner: largest x, smallest y of the footprint
  };
  // These spots are used without a look at `occupied`, so a new one has to be picked clear of the
  // roads, the garden and the start tile by hand.
  static const HouseSpot kHouses[] = {{40, 15, 0}, {50, 15, 1}, {56, 16, 2}, {50, 6, 2},
                                      {57, 6, 0},  {49, 21, 0}, {41, 22, 1}, {49, 27, 2}};
  for (const HouseSpot& house : kHouses) {
    // The footprint runs from the front corner towards smaller x and larger y: (40, 15) covers x
    // 38..40 and y 15..17, and its margin x 37..41 and y 14..18.
    const int32_t x2 = house.x - (kHouseSize - 1);
    const int32_t y2 = house.y + (kHouseSize - 1);
    for (int32_t y = house.y - 1; y <= y2 + 1; ++y)
      for (int32_t x = x2 - 1; x <= house.x + 1; ++x)
        if (Inside(x, y)) At(x, y).occupied = true;
    for (int32_t y = house.y; y <= y2; ++y)
      for (int32_t x = x2; x <= house.x; ++x) {
        // This dirt does not count as a road in PlaceNature, since all the tiles touching it are
        // in the occupied margin.
        At(x, y).ground = Ground::Dirt;  // trodden ground under the floor
        Block(x, y);
      }
    Add(house.x, house.y, x2, y2, kHouseSpriteId, "house", house.kind);
  }
}

// A fenced flower garden behind the village, with a gate facing the road.
void World::PlaceGarden() {
  const int32_t x0 = 59, y0 = 20, x1 = 65, y1 = 25;
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      At(x, y).occupied = true;
      At(x, y).ground = Ground::Grass;
      // edgeX marks the two rows that run along x, edgeY the two columns along y. A corner is both
      // and takes the fence along x. The gate tiles get neither fence nor flowers and stay
      // unblocked.
      bool edgeX = y == y0 || y == y1;
      bool edgeY = x == x0 || x == x1;
      bool gate = y == y0 && (x == 61 || x == 62);
      if ((edgeX || edgeY) && !gate) {
        Add(x, y, x, y, kScenerySpriteId, "fence", edgeX ? 0 : 1);
        Block(x, y);
      } else if (!edgeX && !edgeY) {
        AddStatic(x, y, "flowers", static_cast<int32_t>(Hash01(x, y, 77) * kFlowerKinds));
      }
    }
}

// One roll per tile decides what grows there, so a tile gets at most one thing.
void World::PlaceNature() {
  for (int32_t y = 0; y < kWorldSize; ++y)
    for (int32_t x = 0; x < kWorldSize; ++x) {
      const double forest = FractalNoise(x, y, 20, 31);
      const double roll = Hash01(x, y, 41);
      const bool nearVillage = std::hypot(x - 48.0, y - 16.0) < 11;
      if (At(x, y).ground == Ground::Sand && !At(x, y).occupied && roll < 0.04) {
        Add(x, y, x, y, kScenerySpriteId, "rock", roll < 0.02 ? 0 : 1);
        Block(x, y);
        continue;
      }
      if (!FreeGrass(x, y)) continue;
      // Keep one tile clear beside the roads so they read as roads.
      bool besideRoad = false;
      // Diagonal neighbours count too, so nothing upright touches a road even at a corner.
      for (int32_t d = 0; d < 8 && !besideRoad; ++d) {
        static const int32_t dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        besideRoad = Inside(x + dx[d], y + dy[d]) && At(x + dx[d], y + dy[d]).ground == Ground::Dirt;
      }
      if (besideRoad) {
        if (roll < 0.06) AddStatic(x, y, "flowers", static_cast<int32_t>(Hash01(x, y, 43) * 3));
        continue;
      }
      // The roll falls into bands stacked on the tree chance. With 0.05, below 0.05 is a tree,
      // below 0.062 a rock, below 0.08 a bush, below 0.14 flowers, and the rest stays bare. Dense
      // forest is tested first, so it keeps its 0.55 even near the village.
      const double treeChance = forest > 0.6 ? 0.55 : (nearVillage ? 0.02 : 0.05);
      if (roll < treeChance) {
        // The kind needs a hash of its own: outside the forest `roll` is already below 0.05 here,
        // so testing it against 0.3 would make every such tree kind 2.
        int32_t kind = forest > 0.66 ? 1 : (Hash01(x, y, 45) < 0.3 ? 2 : 0);
        Add(x, y, x, y, kScenerySpriteId, "tree", kind);
        Block(x, y);
      } else if (roll < treeChance + 0.012) {
        Add(x, y, x, y, kScenerySpriteId, "rock", Hash01(x, y, 47) < 0.5 ? 0 : 1);
        Block(x, y);
      } else if (roll < treeChance + 0.03) {
        Add(x, y, x, y, kScenerySpriteId, "bush", 0);
        Block(x, y);
      } else if (roll < treeChance + 0.09) {
        AddStatic(x, y, "flowers", static_cast<int32_t>(Hash01(x, y, 49) * kFlowerKinds));
      }
    }
}

MapFile World::Write() {
  MapFile map;
  map.headerValue = 1;
  map.width = kWorldSize;
  map.height = kWorldSize;
  map.tiles.resize(static_cast<size_t>(kWorldSize * kWorldSize));
  for (int32_t y = 0; y < kWorldSize; ++y)
    for (int32_t x = 0; x < kWorldSize; ++x) {
      MapFileStatic ground;
      ground.x = static_cast<int16_t>(x);
      ground.y = static_cast<int16_t>(y);
      ground.spriteId = kGroundSpriteId;
      const double shade = FractalNoise(x, y, 9, 3);
      switch (At(x, y).ground) {
        case Ground::Grass:
          ground.actionName = "grass";
          // The noise picks one of four shades and the hash adds 4 for the second pattern: 0.6
          // gives shade 2, or key 6 with the pattern. The min keeps a noise value of 1.0 at 3
          // instead of spilling into the other pattern.
          ground.directionKey = std::min(3, static_cast<int32_t>(shade * 4)) +
                                (Hash01(x, y, 51) < 0.5 ? 0 : 4);
          break;
        case Ground::Dirt:
          ground.actionName = "dirt";
          ground.directionKey = Hash01(x, y, 53) < 0.5 ? 0 : 1;
          break;
        case Ground::Sand:
          ground.actionName = "sand";
          ground.directionKey = Hash01(x, y, 55) < 0.5 ? 0 : 1;
          break;
        case Ground::Water: {
          // Water is shallow when any of its eight neighbours is land. Neighbours off the map do
          // not count, so open water at the border stays deep.
          bool shallow = false;
          for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
              shallow = shallow || (Inside(x + dx, y + dy) && At(x + dx, y + dy).ground != Ground::Water);
          ground.actionName = "water";
          ground.directionKey = shallow ? 1 : 0;
          map.tiles[static_cast<size_t>(y * kWorldSize + x)].blocked = 1;
          break;
        }
      }
      map.statics.push_back(ground);
    }
  // Flowers lie flat on the ground: drawn after every ground tile, before anything upright.
  map.statics.insert(map.statics.end(), decorations_.begin(), decorations_.end());
  for (auto [x, y] : blocked_) map.tiles[static_cast<size_t>(y * kWorldSize + x)].blocked = 1;
  // Back to front: an object drawn later stands at a larger x - y (lower on the screen).
  std::stable_sort(dynamics_.begin(), dynamics_.end(),
                   [](const MapFileDynamic& a, const MapFileDynamic& b) {
                     // A house sorts by its front corner, where x - y is largest in its footprint:
                     // (40, 15) gives 25, its far corner (38, 17) only 21. Ties on a diagonal go
                     // by smaller x first.
                     int32_t da = a.x - a.y, db = b.x - b.y;
                     return da != db ? da < db : a.x < b.x;
                   });
  map.dynamics = dynamics_;
  return map;
}

}  // namespace

MapFile BuildSampleWorld() {
  World world;
  world.Shape();
  // Where the client puts the camera and the two characters: kept free all round.
  world.Reserve(kStartTile.x, kStartTile.y, 3);
  world.PlaceHouses();
  world.PlaceGarden();
  world.PlaceNature();
  return world.Write();
}
