/*
 * Joins the entries into one text and returns its bytes; an empty list gives just "0" and a line
 * break.
 */
#include "sprite/sprite_list_writer.h"

std::vector<uint8_t> EncodeSpriteList(const std::vector<SpriteListLine>& lines) {
  std::string text = std::to_string(lines.size()) + "\n";
  for (const SpriteListLine& line : lines) text += std::to_string(line.spriteId) + " " + line.fileName + "\n";
  return {text.begin(), text.end()};
}
