/*
 * Plays the part of window, clock and input queue without a desktop, and records what the program
 * does with them. PollEvents advances the frame number, which selects the scripted events that are
 * due and is passed to the hooks. A presented image is first held as a view of the lender's pixels
 * and becomes a copy when someone needs it, so the lender must call ReturnImage before it changes
 * them. FaultFor counts the calls it is asked about and decides which of them fail.
 */
#include "hosts/memory/memory_host.h"

#include <algorithm>
#include <cstring>

namespace platform {

// The tick and the name are read from options_, not from the moved parameter, so options_ must
// stay declared before both.
MemoryHost::MemoryHost(Options options)
    : options_(std::move(options)), tick_(options_.startTick), imeName_(options_.imeName) {}

// Events queued for the same frame keep the order in which they were queued.
void MemoryHost::QueueEvent(int32_t frame, HostEvent event) { script_.emplace(frame, std::move(event)); }

std::vector<MemoryHost::DisplayMode> MemoryHost::SupportedModes() const {
  std::vector<DisplayMode> modes{{640, 480, 32}, {800, 600, 32}, {1024, 768, 32}};
  const bool listed = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& m) {
    return m.width == options_.screenWidth && m.height == options_.screenHeight;
  });
  // The screen size is added only when it is not a standard one: a 1280x720 screen gives four
  // modes, the default 1024x768 three.
  if (!listed) modes.push_back({options_.screenWidth, options_.screenHeight, 32});
  return modes;
}

void MemoryHost::FailCall(const std::string& call, int32_t nth, HRESULT result) {
  faults_[call].push_back(Fault{nth, result});
}

int32_t MemoryHost::CallCount(const std::string& call) const {
  const auto it = callCounts_.find(call);
  return it == callCounts_.end() ? 0 : it->second;
}

int32_t MemoryHost::ScreenWidth() const { return options_.screenWidth; }
int32_t MemoryHost::ScreenHeight() const { return options_.screenHeight; }

void MemoryHost::ShowWindow(const char* title, const RECT& client, bool popup) {
  shownWindows_.push_back(ShownWindow{title != nullptr ? title : "", client, popup});
}

void MemoryHost::PollEvents(std::vector<HostEvent>& out) {
  ++frame_;
  // Runs before the due range is taken, so an event the hook queues for this very frame is still
  // delivered by this call.
  if (onFrameStart) onFrameStart(frame_);
  // Everything queued for this frame, and anything queued for a frame already past.
  const auto end = script_.upper_bound(frame_);
  for (auto it = script_.begin(); it != end; ++it) {
    // The name changes on delivery, not on queueing, and the text must be copied before the event
    // is moved out below.
    if (it->second.kind == HostEvent::Kind::InputLangChange) imeName_ = it->second.text;
    out.push_back(std::move(it->second));
  }
  script_.erase(script_.begin(), end);
}

void MemoryHost::WaitEvents(std::vector<HostEvent>& out) {
  // Waiting on a virtual clock means running to the next frame that has input.
  const size_t before = out.size();
  // Compares with the size on entry, as `out` may already hold events. From frame 3 with the next
  // event at 7, it polls frames 4 to 7 and runs onFrameStart for each.
  while (out.size() == before) {
    if (script_.empty()) {
      // Nothing will ever come: rather than block for ever, the user closes the window.
      HostEvent close;
      close.kind = HostEvent::Kind::Close;
      out.push_back(close);
      return;
    }
    PollEvents(out);
  }
}

void MemoryHost::Sleep(uint32_t milliseconds) {
  tick_ += milliseconds * options_.sleepMs;  // unsigned: wraps like the real counter
  if (onSleep) onSleep(frame_);
}

void MemoryHost::Present(const ImageView& image) {
  lastWidth_ = image.width;
  lastHeight_ = image.height;
  lent_ = image;
  // An image without a lender has nobody to announce a change through ReturnImage, so it is copied
  // at once. The onPresent hook is handed the packed copy, so it needs one too.
  if (image.lender == nullptr || onPresent) TakeLentImage();
  ++presentCount_;
  if (onPresent) onPresent(frame_, ImageView{lastImage_.data(), lastWidth_, lastHeight_, lastWidth_});
}

void MemoryHost::ReturnImage(const void* lender) {
  // A lender whose image has since been replaced by a later Present does not match and is ignored.
  if (lent_ && lender != nullptr && lender == lent_->lender) TakeLentImage();
}

void MemoryHost::TakeLentImage() const {
  if (!lent_) return;
  const ImageView& image = *lent_;
  lastImage_.resize(static_cast<size_t>(image.width) * image.height);
  // Rows are copied one by one because the source may have a wider pitch: at width 640 and pitch
  // 1024, row 2 goes from pixel 2048 to pixel 1280.
  for (int32_t y = 0; y < image.height; ++y)
    std::memcpy(&lastImage_[static_cast<size_t>(y) * image.width],
                image.pixels + static_cast<size_t>(y) * image.pitchPixels, static_cast<size_t>(image.width) * 4);
  // Comes last, because `image` refers into lent_.
  lent_.reset();
}

const std::vector<uint32_t>& MemoryHost::LastImage() const {
  TakeLentImage();
  return lastImage_;
}

void MemoryHost::MessageBox(const std::string& caption, const std::string& text) {
  messageBoxes_.emplace_back(caption, text);
}

bool MemoryHost::SetDisplayMode(int32_t width, int32_t height, int32_t bpp) {
  for (const DisplayMode& mode : SupportedModes()) {
    if (mode.width == width && mode.height == height && mode.bpp == bpp) {
      displayMode_ = mode;
      return true;
    }
  }
  return false;
}

// Counts the call even when no fault is set for it. With a fault for nth 2, the first call gets 0,
// the second the fault's result and the third 0 again. When several faults match, the one added
// first wins.
HRESULT MemoryHost::FaultFor(const char* call) {
  const std::string name(call);
  const int32_t count = ++callCounts_[name];
  const auto it = faults_.find(name);
  if (it == faults_.end()) return 0;
  for (const Fault& fault : it->second)
    if (fault.nth == 0 || fault.nth == count) return fault.result;
  return 0;
}

}  // namespace platform
