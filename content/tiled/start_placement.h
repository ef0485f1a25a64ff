// Where the start goes: the words that mark an author's start, and the cell picked when a map
// marks none.
//
// A start word is a name, type or class that, lower-cased with spaces, underscores, hyphens and
// dots dropped, is one of: start, spawn, player, mainplayer, player1, playerone, hero,
// playerspawn, playerstart, spawnpoint, startpoint, playerspawnpoint, playerstartpoint,
// startposition, spawnposition, playerposition, startlocation, spawnlocation, playerlocation,
// startpos, spawnpos, playerpos. "Player spawn", "player_start", "Spawn-Point" and "mainPlayer"
// are start words; "spawner", "enemy spawn" and "players" are not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "content/tiled/tiled_map.h"

namespace tiled {

bool IsStartWord(const std::string& text);

// A tileset tile that marks the start: its type or class is a start word, or it has a
// property named by a start word whose value is true (true, 1; case ignored).
bool TileMarksStart(const TilesetTile& tile);

// What a cell is, for the start's choice.
struct StartCellTests {
  std::function<bool(int32_t, int32_t)> free;       // on the map and not blocked
  std::function<bool(int32_t, int32_t)> ground;     // a drawn tile layer holds a tile there
  std::function<bool(int32_t, int32_t)> reachable;  // in the largest walkable region
  std::function<bool(int32_t, int32_t)> covered;    // a figure there would be inside or behind a standing object
};

struct StartCell {
  int32_t x = 0;
  int32_t y = 0;
  // How far down the preference list the choice had to go: 0 the first line below.
  int rank = 0;
};

// The cell nearest the map's centre (straight-line distance in cells; ties go to the first in
// row order), in this order of preference:
//   0: free ground in the largest walkable region, not inside or behind a standing object;
//   1: free ground in the largest walkable region;
//   2: free ground;
//   3: free;
//   4: or else the centre.
StartCell PickStart(int32_t width, int32_t height, const StartCellTests& tests);

// Why a cell of `rank` was picked, for mapc's note.
std::string PickedStartReason(int rank);

}  // namespace tiled
