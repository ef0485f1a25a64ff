// The little of libdbus the input-method bridges need: owned connections and messages, a
// blocking call, and the messages that arrived in the meantime, in order.
#pragma once

#include <dbus/dbus.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/linux_ime/ime_bridge.h"

namespace platform::ime {

struct ConnectionCloser {
  void operator()(DBusConnection* connection) const;
};
using ConnectionPtr = std::unique_ptr<DBusConnection, ConnectionCloser>;

struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection to the bus at `address`, registered with it; nullptr on failure.
ConnectionPtr OpenBus(const std::string& address);

MessagePtr NewCall(const char* service, const char* path, const char* interface, const char* method);

// A key whose answer has not come after this long makes the bridge ping the framework, again
// after each answer. A framework that answers nothing for the session's silence bound (800 ms
// at first, ImeSession) counts as gone (frozen, or waiting on something that does not come):
// the key waiting for it is typed as it is, the keys after it type plainly, and the client is
// back on the framework once it answers again. Short, because the client stands still
// meanwhile, Escape and SIGTERM included.
constexpr int kAnswerTimeoutMs = 400;

// How long a key waits for a framework that is there (it answers pings) but whose engine is
// slow: one loading its dictionary on the first key, on a busy machine.
constexpr int kKeyTimeoutMs = 10000;

// How long joining the framework's bus, making an input context or asking its engine's name
// may take.
constexpr int kConnectTimeoutMs = 1000;

// Sends `call` and waits for the answer; nullptr on error or timeout (`timedOut`, when given,
// says which). Signals arriving while waiting stay queued for TakeArrived.
MessagePtr CallAndWait(DBusConnection* connection, DBusMessage* call, int timeoutMs = kConnectTimeoutMs,
                       bool* timedOut = nullptr);
// Sends without waiting for an answer.
void Send(DBusConnection* connection, DBusMessage* message);

// Every message that has arrived, oldest first; never blocks.
std::vector<MessagePtr> TakeArrived(DBusConnection* connection);

void AddMatch(DBusConnection* connection, const std::string& rule);

// Reads the first argument as a string/bool (false when it is not one).
bool FirstString(DBusMessage* message, std::string& value);

// What the IBus and Fcitx bridges share: one input context object on a bus, whose signals
// arrive on the bridge's own connection. A bridge adds how it asks about a key and what its
// signals mean.
class DbusContextBridge : public ImeBridge {
 public:
  void Poll(std::vector<ImeOutput>& out) override;
  void SetFocus(bool focused) override;
  void SetCursorRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  std::string EngineName() const override { return engineName_; }
  bool Connected() const override;
  bool Answering() const override { return answering_; }
  void SetSilenceBound(int milliseconds) override { silenceBoundMs_ = milliseconds; }
  void Ping() override;

 protected:
  // `cursorMethod`: the context's method that places the input method's window.
  DbusContextBridge(ConnectionPtr connection, std::string service, std::string context,
                    const char* contextInterface, const char* cursorMethod);

  MessagePtr ContextCall(const char* method) const;
  // Sends a ProcessKeyEvent call built by the bridge and waits for the engine's verdict; what
  // the engine committed or forwarded meanwhile goes to `out` first.
  bool AskAboutKey(DBusMessage* call, std::vector<ImeOutput>& out);
  // Reports a new engine name once, as an EngineChanged output.
  void EngineNamed(std::string name, std::vector<ImeOutput>& out);
  virtual void Handle(DBusMessage* message, std::vector<ImeOutput>& out) = 0;

  void SendCursorRect();

  ConnectionPtr connection_;
  const std::string service_;
  const std::string context_;
  const char* const contextInterface_;
  const char* const cursorMethod_;
  std::string engineName_;
  std::optional<std::array<int32_t, 4>> cursor_;  // x, y, width, height last set
  bool ownerGone_ = false;
  bool answering_ = true;  // false once the framework answered neither a key nor a ping in time
  std::vector<MessagePtr> held_;  // what arrived while a key waited, for the next Poll
  int silenceBoundMs_ = 2 * kAnswerTimeoutMs;
  dbus_uint32_t pingSerial_ = 0;  // a ping not answered yet
};

}  // namespace platform::ime
