/*
 * Places the player and the characters it owns on g_currentMap, which must be set first, and
 * updates them all in one pass.
 */
#include "character/player_character.h"

void PlayerCharacter::PlacePlayer(int32_t spriteId, int16_t x, int16_t y) {
  drivesCamera = true;
  Place(spriteId, x, y, /*z=*/0);
}

void PlayerCharacter::AddCharacter(int32_t spriteId, int16_t x, int16_t y, int32_t id) {
  auto character = std::make_unique<Character>();
  character->Place(spriteId, x, y, /*z=*/0);
  // Duplicate ids are accepted; FindCharacter then returns the earlier character.
  character->id = id;
  others.push_back(std::move(character));
}

Character* PlayerCharacter::FindCharacter(int32_t id) {
  for (const auto& character : others)
    if (character->id == id) return character.get();
  return nullptr;
}

void PlayerCharacter::UpdateAll() {
  Update();
  for (const auto& character : others) character->Update();
}
