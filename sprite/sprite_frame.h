#pragma once

#include <cstdint>
#include <memory>

// One frame of an action, as loaded: pixels already in the screen's format. Every field the
// file does not supply is zero or absent.
struct SpriteFrame {
  int32_t delay = 0;        // milliseconds before the Animation's speed divisor
  uint32_t colorKey = 0;    // transparent colour: red bits 0-7, green 8-15, blue 16-23
  uint32_t flags = 0;       // bit 0: drawn through BlitFrameFlagged
  int16_t anchorX = 0;      // image point that lands on the drawing position
  int16_t anchorY = 0;
  int16_t offsetX = 0;      // displacement of the image from the drawing position
  int16_t offsetY = 0;
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  uint16_t width = 0;       // image size in pixels
  uint16_t height = 0;
  int32_t pixelBytes = 0;   // size of `pixels`; 0 when the frame has none
  std::unique_ptr<uint8_t[]> pixels;  // width x height screen pixels, rows from the top
  int32_t planeBytes = 0;   // size of `plane`; 0 when none
  std::unique_ptr<uint8_t[]> plane;   // one byte per pixel, rows of `width` bytes
  int32_t extraBytes = 0;   // size of `extra`; 0 when none
  std::unique_ptr<uint8_t[]> extra;   // stored, not interpreted
};

// The frame count again and the delay table of one action. An Animation keeps a pointer to
// this record; it stays valid as long as its Sprite exists.
struct FrameTiming {
  int32_t frameCount = 0;
  std::unique_ptr<float[]> delays;  // entry i is frame i's delay as a float
};

// One action of a sprite for one direction key.
struct SpriteAction {
  char name[33] = {};         // zero-terminated within the 33 bytes
  int32_t directionKey = 0;   // characters use their Direction code 0..7
  int32_t frameCount = 0;
  FrameTiming timing;
  std::unique_ptr<SpriteFrame[]> frames;
};
