/*
 * Numbers the frames the drawing stages ask for and makes sprite frames from images. FrameRequests
 * gives equal requests the same action and new ones the next key; MakeFrame turns straight-alpha
 * pixels into colours, a colour key and, if needed, a plane; AddAction charges the budget before
 * it appends to the file.
 */
#include "content/tiled/convert/frames.h"

#include <algorithm>
#include <vector>

namespace tiled::convert {

namespace {

// The colour key of a frame: the highest colour at or below magenta that no visible pixel has.
// Found among the visible colours sorted, which the caller counts as 4 bytes a pixel.
uint32_t UnusedKey(const content::RgbaImage& image) {
  std::vector<uint32_t> used;
  // Room for every pixel: pages the transparent ones would fill are never touched.
  used.reserve(image.rgba.size() / 4);
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    const uint8_t* p = &image.rgba[i];
    if (p[3] != 0) used.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
  }
  std::sort(used.begin(), used.end());
  // With both 0xFF00FF and 0xFF00FE visible in the image, the search stops at 0xFF00FD.
  uint32_t key = 0xFF00FF;
  while (std::binary_search(used.begin(), used.end(), key)) --key;
  return key;
}

}  // namespace

ActionRef FrameRequests::Request(const FrameRequest& request) {
  const auto it = actions.find(request);
  if (it != actions.end()) return it->second;
  ActionRef ref;
  ref.name = request.object ? "object" : "tile";
  // A new tileset and name pair starts at 0, so its first action gets key 0 and the next gets 1.
  ref.key = nextKey[{request.tileset, ref.name}]++;
  actions.emplace(request, ref);
  return ref;
}

ActionRef FrameRequests::Request(const AnimationRequest& request) {
  const auto it = animations.find(request);
  if (it != animations.end()) return it->second;
  ActionRef ref;
  ref.name = request.frames.front().object ? "object" : "tile";
  ref.key = nextKey[{request.frames.front().tileset, ref.name}]++;
  animations.emplace(request, ref);
  return ref;
}

// The key search's 4 bytes a pixel are freed before the frame's 4 for colours and 1 for the plane
// are allocated, so the peak is 5: 500 bytes for 100 pixels.
uint64_t MakeFrameBytes(uint64_t pixels) { return pixels * 5; }

SpriteFileFrame MakeFrame(const content::RgbaImage& image, int32_t originX, int32_t originY) {
  SpriteFileFrame frame;
  frame.width = static_cast<uint16_t>(image.width);
  frame.height = static_cast<uint16_t>(image.height);
  // The anchor is the origin negated: an origin of -32 gives an anchor of 32.
  frame.anchorX = static_cast<int16_t>(-originX);
  frame.anchorY = static_cast<int16_t>(-originY);
  frame.hasPixels = true;
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  bool translucent = false;
  for (size_t i = 0; i < count && !translucent; ++i) translucent = image.rgba[i * 4 + 3] != 0 && image.rgba[i * 4 + 3] != 255;
  const uint32_t key = UnusedKey(image);
  // Red and blue swap places: key 0xFF00FE is stored as 0xFE00FF.
  frame.colorKey = (key >> 16) | (key & 0xFF00) | (key & 0xFF) << 16;  // red in the low byte
  frame.pixels.resize(count);
  if (translucent) {
    frame.flags = 1;
    frame.plane.resize(count);
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &image.rgba[i * 4];
    // Here the key stays in the 0x00RRGGBB order of the other pixels, not in the swapped order of
    // `colorKey`.
    frame.pixels[i] = p[3] == 0 ? key : uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    if (translucent) frame.plane[i] = p[3];
  }
  return frame;
}

bool AddAction(content::PictureBudget& budget, SpriteFileBuilder& file, const SpriteFileAction& action, uint64_t bytes,
               const std::string& what, std::string& error) {
  content::PictureCharge copy(budget);
  // A file reserved large enough never grows, so it is not charged for a copy. Both charges come
  // before Add, so a refusal leaves the file as it was.
  if (file.Size() + bytes > file.Capacity() && !copy.Take(file.Size(), what, error)) return false;
  if (!budget.Take(bytes, what, error)) return false;
  file.Add(action);
  return true;
}

}  // namespace tiled::convert
