// The local player: a Character whose steps move the camera, and the owner of every other
// character.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "character/character.h"

class PlayerCharacter : public Character {
 public:
  // Sets drivesCamera and places the player; the caller has put the camera on that tile.
  void PlacePlayer(int32_t spriteId, int16_t x, int16_t y);
  // Places a new character and appends it to `others`.
  void AddCharacter(int32_t spriteId, int16_t x, int16_t y, int32_t id);
  // The first other character with this id, in the order added; never the player.
  Character* FindCharacter(int32_t id);
  // The player first, then the others in the order added.
  void UpdateAll();

  std::list<std::unique_ptr<Character>> others;
};
