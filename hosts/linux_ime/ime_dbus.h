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

// How long the framework may take to answer anything: a key, a new input context, joining
// its bus. One that takes longer counts as gone (frozen, or waiting on something that does
// not come): the key is typed as it is, keys go on plainly without waiting, and the client is
// back on the framework once it answers again. Short, because the client stands still while
// it waits: a key, Escape and SIGTERM wait behind it.
constexpr int kAnswerTimeoutMs = 400;

// Sends `call` and waits for the answer; nullptr on error or timeout (`timedOut`, when given,
// says which). Signals arriving while waiting stay queued for TakeArrived.
MessagePtr CallAndWait(DBusConnection* connection, DBusMessage* call, int timeoutMs = kAnswerTimeoutMs,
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
  bool answering_ = true;  // false once a key's answer did not come in time
};

}  // namespace platform::ime
