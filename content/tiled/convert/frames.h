// Frames as the drawing stages ask for them and as the sprite stage makes them: a tile's image
// flipped, scaled and placed relative to the drawing point of the tile it stands on, each
// asked-for frame once, as an action of its tileset's sprite file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/picture_budget.h"
#include "content/png_image.h"
#include "content/sprite_writer.h"

namespace tiled::convert {

// Positions are kept in 1/256 pixel, so that equal frames compare equal.
struct FrameRequest {
  size_t tileset = 0;
  uint32_t localId = 0;
  bool flipH = false;
  bool flipV = false;
  int64_t left = 0;
  int64_t top = 0;
  int64_t scaleX = 0;  // in 1/65536
  int64_t scaleY = 0;
  bool object = false;
  uint8_t alpha = 255;       // the layer's opacity
  uint32_t tint = 0xFFFFFF;  // the layer's tint
  auto Key() const { return std::tie(tileset, localId, flipH, flipV, left, top, scaleX, scaleY, object, alpha, tint); }
  bool operator<(const FrameRequest& other) const { return Key() < other.Key(); }
};

// The action a frame becomes: "tile" or "object", numbered within its tileset.
struct ActionRef {
  std::string name;
  int32_t key = 0;
};

// An animated tile's action: a frame for each of the animation's frames, each shown for its
// delay (Tiled's duration, in milliseconds). All frames are of one tileset.
struct AnimationRequest {
  std::vector<FrameRequest> frames;
  std::vector<int32_t> delays;
  bool operator<(const AnimationRequest& other) const {
    return std::tie(frames, delays) < std::tie(other.frames, other.delays);
  }
};

struct FrameRequests {
  // The frame's action, numbered when it is first asked for.
  ActionRef Request(const FrameRequest& request);
  // The same for an animated tile: numbered among the still frames of its tileset and kind.
  ActionRef Request(const AnimationRequest& request);

  std::map<FrameRequest, ActionRef> actions;
  std::map<AnimationRequest, ActionRef> animations;
  std::map<std::pair<size_t, std::string>, int32_t> nextKey;  // by tileset and action name
};

// The bytes MakeFrame holds at most for a frame of `pixels` pixels: the visible colours while it
// looks for a key, then the frame's colours and plane.
uint64_t MakeFrameBytes(uint64_t pixels);

// A frame from straight-alpha pixels: fully transparent pixels take a colour key no visible
// pixel has; any partly transparent pixel makes the frame translucent, its alpha the plane.
SpriteFileFrame MakeFrame(const content::RgbaImage& image, int32_t originX, int32_t originY);

// `action`, of `bytes` in the file, added to `file`: the bytes taken from `budget` for as long
// as the file is held, and the copy a file that must grow makes while it is made.
bool AddAction(content::PictureBudget& budget, SpriteFileBuilder& file, const SpriteFileAction& action, uint64_t bytes,
               const std::string& what, std::string& error);

}  // namespace tiled::convert
