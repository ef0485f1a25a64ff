#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "render/surface_buffer.h"
#include "sprite/sprite_frame.h"

class Animation;

// One loaded sprite file. Constructed empty, filled once by LoadSprite, then only read.
// Owns its actions, their frames and every data block they point to.
class Sprite {
 public:
  Sprite() = default;
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // Reads the sprite file `fileName` (opened unchanged, relative to the working folder) and
  // converts its pixels to the g_bitsPerPixel format (16 or 32). False when the file is
  // missing or not a regular file (a folder, a device) or is malformed (truncated, a negative
  // or oversized count or size, an unknown pixel format, a depth other than 16 or 32); the
  // Sprite then holds nothing. A wrong magic is fatal ("LoadSprite(SPRITE_ID wrong) failed." in
  // ErrLog.txt and on stderr, exit code 1); it returns false instead only when the log cannot
  // be opened. Call once, on a fresh Sprite. `failure`, when given, says why it returned false.
  // The magic is looked at before the rest is read, so a file that is no sprite costs nothing.
  bool LoadSprite(const char* fileName, std::string* failure = nullptr);

  // Releases every frame's pixels, plane and extra block; sizes, counts and arrays stay.
  void Free();

  // Index of the first action with exactly this name and direction key, or -1.
  int32_t FindAction(const char* name, int32_t directionKey) const;

  // The frame to show: the action's first frame without an Animation; with one, attaches the
  // action's timing first when `attachPending` is set, then returns the frame at its
  // CurrentFrame (the last frame when that lies past the end). Null when there is no such
  // action or it has no frames. The frame lives as long as the Sprite.
  const SpriteFrame* GetFrame(const char* name, int32_t directionKey, Animation* animation) const;

  // Draws the frame GetFrame picks with its anchor at (x, y) of `buffer`, clipped to the
  // buffer; `clip` (optional, in the image's own coordinates, clamped to the image) limits
  // the part drawn. Goes through BlitFrameFlagged when the frame's flags bit 0 is set,
  // otherwise BlitFrame. False only when GetFrame finds no frame; a frame outside the
  // buffer or without pixel data draws nothing and gives true. Allocates nothing.
  bool DrawFrame(SurfaceBuffer buffer, const char* name, int32_t directionKey, int32_t x, int32_t y,
                 const RECT* clip, Animation* animation) const;

  // DrawFrame of a frame already looked up (one of this or another Sprite's frames).
  static void DrawSpriteFrame(const SpriteFrame& frame, const SurfaceBuffer& buffer, int32_t x,
                              int32_t y, const RECT* clip);

  uint32_t headerValue = 0;  // stored, not interpreted
  uint8_t pixelFormat = 0;   // the file's pixel format: 0 (5-6-5, high byte first) or 1 (b, g, r)
  uint8_t headerByte = 0;    // stored, not interpreted
  int32_t actionCount = 0;
  std::unique_ptr<SpriteAction[]> actions;
};
