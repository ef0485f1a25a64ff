// A contact sheet of a loaded sprite: every frame of every action drawn through the client's
// own frame drawing, one block of cells per action under a label with its name and direction,
// each cell labelled with its frame number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sprite/sprite.h"

struct ContactSheet {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top
};

// The largest sheet drawn, a side; a sprite whose frames need more is refused.
constexpr int32_t kMaxSheetSide = 16384;

// Draws `sprite` (loaded at 32 bits a pixel, with g_bitsPerPixel 32) with every frame's image
// on `background` (0x00RRGGBB). False with the reason in `error` when the sheet would be
// larger than kMaxSheetSide a side.
bool RenderContactSheet(const Sprite& sprite, uint32_t background, ContactSheet& sheet, std::string& error);
