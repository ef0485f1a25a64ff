#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Animation;
struct FrameTiming;

// Everything a frame's picture is made of that can change while the program runs: the
// renderer's surfaces and the window's client area on the screen, the camera and the map's
// revision, the look of every object that carries an Animation (the characters' figures and
// any animated scenery) with the state of its clock, and the HUD's texts. Two equal snapshots
// draw the same picture, so a frame whose snapshot equals the one of the picture on screen
// need not be drawn.
struct FrameSnapshot {
  struct AnimatedLook {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    int32_t spriteIndex = -1;
    std::string actionName;
    int32_t directionKey = 0;
    const Animation* animation = nullptr;
    const FrameTiming* timing = nullptr;
    int32_t frameIndex = 0;
    bool attachPending = false;
    bool operator==(const AnimatedLook&) const = default;
  };

  // The renderer: what it draws on and where Present puts it.
  const void* drawSurface = nullptr;
  const void* primarySurface = nullptr;
  bool surfacesLost = false;
  std::array<int32_t, 4> shownArea{};     // left, top, right, bottom
  std::array<int32_t, 2> clientOrigin{};  // the client area's top-left corner on the screen
  // The world.
  int32_t cameraX = 0;
  int32_t cameraY = 0;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  uint64_t mapRevision = 0;
  uint64_t spritesLoaded = 0;
  // True when an Animation of the map runs: its next frame may come at any tick.
  bool clockRunning = false;
  std::vector<AnimatedLook> animated;
  // The HUD, as it would be drawn.
  char frameRate[32] = {};
  int32_t textLength = 0;
  std::string languageName;
  std::string hudMessage;  // the short-lived message line, empty when none is shown
  std::string text;

  bool operator==(const FrameSnapshot&) const = default;
};

// Reads the snapshot of the frame about to be drawn from the global objects, into `snapshot`
// (whose storage is reused).
void TakeFrameSnapshot(FrameSnapshot& snapshot);

// Decides, frame by frame, whether the frame loop draws: only when the picture would differ
// from the one on screen. The picture on screen is the last frame drawn and presented whole.
class FrameChanges {
 public:
  // True when the frame about to be drawn may show something the window does not: always
  // before the first frame shown, after Invalidate, while a clock runs (and in the frame after
  // it stopped), after a frame in which a sprite failed to load, and whenever the snapshot
  // differs from the shown one.
  bool WouldDiffer();
  // The frame was drawn and presented whole. Drawing can change what the snapshot reads (a
  // clock attaches its action at its first lookup), so the snapshot is read again.
  void Shown();
  // The window lost its picture, or a frame was dropped: the next frame draws.
  void Invalidate() { shownValid_ = false; }

 private:
  FrameSnapshot shown_;
  FrameSnapshot next_;
  bool shownValid_ = false;
  bool retryLoads_ = false;
};
