// The client's own connection to the desktop's input-method framework (IBus or Fcitx 5 over
// D-Bus). SDL 2.26's clients drop the keys an engine hands back and deliver a key before the
// text committed ahead of it; talking to the framework ourselves keeps every key, in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::ime {

// A key as the X server reported it.
struct ImeKey {
  uint32_t keysym = 0;   // with the modifiers applied (Shift+a is A)
  uint32_t keycode = 0;  // the X key code
  uint32_t state = 0;    // the X modifier mask
  bool release = false;
};

// What the input method did, in the order it did it.
struct ImeOutput {
  enum class Kind {
    Commit,         // text: UTF-8 the engine committed
    Forward,        // key: a key the engine gives back to the client as typed
    EngineChanged,  // text: the engine's name now, empty for a plain keyboard layout
    Composition,    // text: UTF-8 the engine is composing, for the client to show; empty when done
  };
  Kind kind = Kind::Commit;
  std::string text;
  ImeKey key;
};

class ImeBridge {
 public:
  virtual ~ImeBridge() = default;

  // Hands a key to the engine. Whatever it committed or forwarded while deciding is appended
  // to `out` in order. True when the engine used the key (the client must not see it).
  virtual bool ProcessKey(const ImeKey& key, std::vector<ImeOutput>& out) = 0;
  // What arrived since the last call without a key (a candidate picked with the mouse, an
  // engine switched from the panel); never blocks.
  virtual void Poll(std::vector<ImeOutput>& out) = 0;
  virtual void SetFocus(bool focused) = 0;
  // Where the engine shows the composition and its candidates, in screen pixels.
  virtual void SetCursorRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  // The active engine's own name ("Hangul", "Pinyin"), empty for a plain keyboard layout.
  virtual std::string EngineName() const = 0;
  // False once the framework has gone away (restarted or ended).
  virtual bool Connected() const = 0;
  // False once the framework answered nothing in time while a key waited (it is frozen, or
  // busy, or waits on something that does not come): keys are then not asked about. True
  // again once it answers anything, such as a Ping.
  virtual bool Answering() const { return true; }
  // Asks the framework for a sign of life without waiting; its answer, taken by Poll, makes
  // Answering true again.
  virtual void Ping() {}
  // How long the framework may answer nothing at all (not even a ping) while a key waits
  // before it counts as not answering.
  virtual void SetSilenceBound(int milliseconds) { (void)milliseconds; }
};

// Connects to the IBus daemon at `address`; nullptr (with the reason on stderr) on failure.
std::unique_ptr<ImeBridge> ConnectIbus(const std::string& address);
// Connects to Fcitx 5 on the session bus; nullptr when it is not there.
std::unique_ptr<ImeBridge> ConnectFcitx(const std::string& sessionBusAddress);

}  // namespace platform::ime
