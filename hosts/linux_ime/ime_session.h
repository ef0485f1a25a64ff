// One window's input-method session on Linux: which framework serves it (SDL's rule picks IBus
// or Fcitx 5), our own input context there, the framework's restarts followed as they happen,
// and the name of the active input method. No SDL: the host tells it the window's focus and
// where the text line is on the screen, asks it at every poll for input what changed, and
// hands keys to its input context (Input) in order with the window's other events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hosts/linux_ime/ime_bridge.h"
#include "hosts/linux_ime/ime_probe.h"

namespace platform::ime {

class ImeSession {
 public:
  // Milliseconds of a clock that never goes back.
  using Clock = std::function<uint64_t()>;
  // The framework's name while one is reachable ("IBus", "Fcitx"), else empty.
  using Probe = std::function<std::string()>;
  // A new input context on the framework; nullptr when none answers.
  using Connect = std::function<std::unique_ptr<ImeBridge>()>;

  // What a call changed, for the host to act on.
  struct Change {
    // Input() is another context, or none: what the old one composed went with it, keys go
    // the new way, and the new context is still to be placed (SetCursorRect).
    bool input = false;
    // EngineName() is another: the window hears of it.
    bool engineName = false;
  };

  // The framework of `system` (ime_probe). `rawKeys`: the host can hand over raw X keys;
  // without them no input context is made, and the framework is only named.
  ImeSession(const ImeSystem& system, bool rawKeys, Clock now);
  ImeSession(Probe probe, Connect connect, bool rawKeys, Clock now);
  ImeSession(const ImeSession&) = delete;
  ImeSession& operator=(const ImeSession&) = delete;

  // True for the whole session once a framework answered at start or was there without
  // answering: raw keys are then the session's whenever it has an input context, and SDL's
  // own input-method clients stay out.
  bool FollowsFramework() const { return follows_; }

  // The input context keys go to now (not owned; valid until a Change with `input`); nullptr
  // while keys are typed plainly.
  ImeBridge* Input() const { return bridge_.get(); }

  // The active input method for the text box: the engine's own name while our context is
  // there (empty for a keyboard layout), else the framework's, empty for none.
  std::string EngineName() const { return bridge_ ? bridge_->EngineName() : name_; }
  // Reads the name again (a framework may have come or gone since) and returns it.
  std::string RefreshEngineName();

  // The window gained or lost the keyboard focus. Coming back, it sees a framework that
  // started or stopped meanwhile: a context whose framework went away is replaced (`input`).
  // A name read anew here is not reported.
  Change FocusChanged(bool focused);

  // Follows the framework without waiting for a focus change; called at every poll for input.
  // While it is away keys are typed plainly; once it is back (asked once a second, less and
  // less often while it is there but does not answer) keys go to a new input context. One
  // that stops answering (Answering) keeps its context: it is pinged once a second, keys type
  // plainly meanwhile, and go to it again once it answers.
  Change Follow();

  // Where the framework shows the composition and candidates, in screen pixels; nothing
  // without an input context.
  void SetCursorRect(int32_t x, int32_t y, int32_t width, int32_t height);

  static constexpr uint64_t kRetryMs = 1000;
  // How long a framework may answer nothing while a key waits: short at first, so that a
  // frozen one costs little; doubled each time one that fell silent answers again, as a busy
  // one (Fcitx loading a dictionary on a loaded machine) does, up to the most.
  static constexpr int kSilenceBoundMs = 800;
  static constexpr int kSilenceBoundMaxMs = 3200;
  static constexpr uint64_t kRetryMaxMs = 32000;

 private:
  // A new input context in place of the old, focused when the window is.
  void Reconnect();

  Probe probe_;
  Connect connect_;
  Clock now_;
  std::unique_ptr<ImeBridge> bridge_;
  std::string name_;
  bool follows_ = false;
  bool focused_ = false;
  uint64_t retryAt_ = 0;
  uint64_t retryDelay_ = kRetryMs;
  int silenceBoundMs_ = kSilenceBoundMs;
  bool silent_ = false;  // the context's framework stopped answering, and keys type plainly
};

}  // namespace platform::ime
