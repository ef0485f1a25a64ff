/*
 * Recognises the words that mark a start and picks a start cell by scanning the grid. Text is
 * folded to a bare lower-case form before it is looked up in the word list. PickStart runs the
 * same nearest-to-centre search up to four times, with a looser test each time, and the rank it
 * stores tells PickedStartReason which search succeeded.
 */
#include "content/tiled/start_placement.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tiled {

namespace {

// Words stand here in folded form, or they could not match. The size must equal the number of
// words: a spare slot would be an empty word, which "--" folds to.
constexpr std::array<std::string_view, 22> kStartWords = {
    "start",         "spawn",         "player",         "mainplayer",       "player1",       "playerone",
    "hero",          "playerspawn",   "playerstart",    "spawnpoint",       "startpoint",    "playerspawnpoint",
    "playerstartpoint", "startposition", "spawnposition", "playerposition", "startlocation", "spawnlocation",
    "playerlocation", "startpos",     "spawnpos",       "playerpos",
};

std::string Folded(const std::string& text) {
  std::string folded;
  for (const char c : text) {
    if (c == ' ' || c == '_' || c == '-' || c == '.') continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

bool IsTrue(const std::string& value) {
  std::string lower;
  for (const char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "true" || lower == "1";
}

// Four times the squared distance to the centre, in whole numbers.
int64_t CentreDistance(int32_t width, int32_t height, int32_t x, int32_t y) {
  // Doubling keeps the centre of an even side whole: for width 4 it lies at 1.5, so x = 1 gives 2
  // - 3 = -1 and x = 2 gives 1.
  const int64_t dx = 2 * int64_t{x} - (width - 1);
  const int64_t dy = 2 * int64_t{y} - (height - 1);
  return dx * dx + dy * dy;
}

// The nearest cell to the centre that `fits`.
template <class Fits>
bool Nearest(int32_t width, int32_t height, const Fits& fits, StartCell& cell) {
  int64_t best = -1;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int64_t distance = CentreDistance(width, height, x, y);
      // The strict comparison keeps the first of equal cells: on a 4 x 4 map the four middle cells
      // all score 2 and (1, 1) wins. `fits` is asked last, just for cells that would improve the
      // result.
      if ((best < 0 || distance < best) && fits(x, y)) {
        best = distance;
        cell.x = x;
        cell.y = y;
      }
    }
  }
  return best >= 0;
}

}  // namespace

bool IsStartWord(const std::string& text) {
  // The limit applies to the text as written, before folding drops any separators.
  if (text.empty() || text.size() > 64) return false;
  const std::string folded = Folded(text);
  return std::find(kStartWords.begin(), kStartWords.end(), folded) != kStartWords.end();
}

bool TileMarksStart(const TilesetTile& tile) {
  if (IsStartWord(tile.type)) return true;
  for (const Property& property : tile.properties)
    if (IsStartWord(property.name) && IsTrue(property.value)) return true;
  return false;
}

StartCell PickStart(int32_t width, int32_t height, const StartCellTests& tests) {
  StartCell cell;
  // Each test builds on the one before and stops at the first failure, so `reachable` and
  // `covered` are asked just about free cells with ground.
  const auto ground = [&](int32_t x, int32_t y) { return tests.free(x, y) && tests.ground(x, y); };
  const auto region = [&](int32_t x, int32_t y) { return ground(x, y) && tests.reachable(x, y); };
  const auto open = [&](int32_t x, int32_t y) { return region(x, y) && !tests.covered(x, y); };
  if (Nearest(width, height, open, cell)) return cell;
  // The rank is set ahead of each search because Nearest leaves `cell` untouched when nothing
  // fits.
  cell.rank = 1;
  if (Nearest(width, height, region, cell)) return cell;
  cell.rank = 2;
  if (Nearest(width, height, ground, cell)) return cell;
  cell.rank = 3;
  if (Nearest(width, height, tests.free, cell)) return cell;
  cell.rank = 4;
  cell.x = width / 2;
  cell.y = height / 2;
  return cell;
}

std::string PickedStartReason(int rank) {
  switch (rank) {
    case 0:
      return "the free ground cell nearest the centre in the largest walkable region, clear of standing objects";
    case 1:
      return "the free ground cell nearest the centre in the largest walkable region (every one is inside or "
             "behind a standing object)";
    case 2:
      return "the free ground cell nearest the centre (none in the largest walkable region)";
    case 3:
      return "the free cell nearest the centre (the map has no free cell with ground)";
    default:
      return "the centre (the map has no free cell)";
  }
}

}  // namespace tiled
