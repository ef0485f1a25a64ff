#include "hosts/linux_ime/ime_dbus.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

namespace platform::ime {

namespace {

struct ErrorGuard {
  DBusError error;
  ErrorGuard() { dbus_error_init(&error); }
  ~ErrorGuard() { dbus_error_free(&error); }
  ErrorGuard(const ErrorGuard&) = delete;
  ErrorGuard& operator=(const ErrorGuard&) = delete;
};

// Drives the handshake of a new connection for at most `timeoutMs`; false when it did not
// end in time or the bus closed the connection. (Each step waits for the socket with a limit,
// where a blocking call made during the handshake would wait without one.)
bool Authenticate(DBusConnection* connection, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (dbus_connection_get_is_authenticated(connection)) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    if (!dbus_connection_read_write(connection, static_cast<int>(std::min<int64_t>(left, 100))) ||
        !dbus_connection_get_is_connected(connection))
      return false;
  }
}

}  // namespace

void ConnectionCloser::operator()(DBusConnection* connection) const {
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
}

ConnectionPtr OpenBus(const std::string& address) {
  ErrorGuard guard;
  ConnectionPtr connection(dbus_connection_open_private(address.c_str(), &guard.error));
  if (!connection) return nullptr;
  // A framework that goes away must not take the client with it.
  dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
  // libdbus waits without a limit for a bus that never finishes the handshake (a frozen or
  // still starting framework), and dbus_bus_register 25 s for its answer: the client would
  // stand still that long. Both are bounded here.
  if (!Authenticate(connection.get(), kConnectTimeoutMs)) return nullptr;
  MessagePtr hello = NewCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
  MessagePtr reply = CallAndWait(connection.get(), hello.get());
  const char* name = nullptr;
  if (!reply || !dbus_message_get_args(reply.get(), &guard.error, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) ||
      !dbus_bus_set_unique_name(connection.get(), name))
    return nullptr;
  return connection;
}

MessagePtr NewCall(const char* service, const char* path, const char* interface, const char* method) {
  MessagePtr call(dbus_message_new_method_call(service, path, interface, method));
  // A framework that is not running is not started by us: the bus would start one of its own
  // beside the user's (or bring back one the user just ended).
  if (call) dbus_message_set_auto_start(call.get(), FALSE);
  return call;
}

MessagePtr CallAndWait(DBusConnection* connection, DBusMessage* call, int timeoutMs, bool* timedOut) {
  if (timedOut != nullptr) *timedOut = false;
  if (connection == nullptr || call == nullptr || !dbus_connection_get_is_connected(connection)) return nullptr;
  ErrorGuard guard;
  MessagePtr reply(dbus_connection_send_with_reply_and_block(connection, call, timeoutMs, &guard.error));
  if (timedOut != nullptr && !reply)
    *timedOut = dbus_error_has_name(&guard.error, DBUS_ERROR_NO_REPLY) || dbus_error_has_name(&guard.error, DBUS_ERROR_TIMEOUT);
  return reply;
}

void Send(DBusConnection* connection, DBusMessage* message) {
  if (connection == nullptr || message == nullptr || !dbus_connection_get_is_connected(connection)) return;
  dbus_connection_send(connection, message, nullptr);
  dbus_connection_flush(connection);
}

std::vector<MessagePtr> TakeArrived(DBusConnection* connection) {
  std::vector<MessagePtr> messages;
  if (connection == nullptr) return messages;
  if (dbus_connection_get_is_connected(connection)) dbus_connection_read_write(connection, 0);
  while (DBusMessage* message = dbus_connection_pop_message(connection)) messages.emplace_back(message);
  return messages;
}

void AddMatch(DBusConnection* connection, const std::string& rule) {
  // Without waiting for the answer: a rule the bus refuses only means fewer signals.
  dbus_bus_add_match(connection, rule.c_str(), nullptr);
}

bool FirstString(DBusMessage* message, std::string& value) {
  DBusMessageIter it;
  if (!dbus_message_iter_init(message, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_STRING) return false;
  const char* text = nullptr;
  dbus_message_iter_get_basic(&it, &text);
  value = text != nullptr ? text : "";
  return true;
}

DbusContextBridge::DbusContextBridge(ConnectionPtr connection, std::string service, std::string context,
                                     const char* contextInterface, const char* cursorMethod)
    : connection_(std::move(connection)),
      service_(std::move(service)),
      context_(std::move(context)),
      contextInterface_(contextInterface),
      cursorMethod_(cursorMethod) {
  AddMatch(connection_.get(), "type='signal',interface='" + std::string(contextInterface_) + "',path='" + context_ + "'");
  // The framework restarting (or ending) shows as its name changing owner.
  AddMatch(connection_.get(), "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                              "member='NameOwnerChanged',arg0='" + service_ + "'");
}

MessagePtr DbusContextBridge::ContextCall(const char* method) const {
  return NewCall(service_.c_str(), context_.c_str(), contextInterface_, method);
}

bool DbusContextBridge::AskAboutKey(DBusMessage* call, std::vector<ImeOutput>& out) {
  // Keys after one that was not answered are not asked about: each would wait as long.
  if (!answering_ || !dbus_connection_get_is_connected(connection_.get())) return false;
  dbus_uint32_t serial = 0;
  if (!dbus_connection_send(connection_.get(), call, &serial)) return false;
  dbus_connection_flush(connection_.get());
  // Waits for the answer, keeping what else arrives in order. A framework that is slow to
  // answer is pinged: one that answers the ping is there and is waited for (up to
  // kKeyTimeoutMs), one that answers nothing within kAnswerTimeoutMs is given up.
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto heardAt = start;
  MessagePtr reply;
  while (!reply) {
    const auto now = Clock::now();
    if (now - start >= std::chrono::milliseconds(kKeyTimeoutMs) ||
        now - heardAt >= std::chrono::milliseconds(silenceBoundMs_)) {
      answering_ = false;
      break;
    }
    if (pingSerial_ == 0 && now - heardAt >= std::chrono::milliseconds(kAnswerTimeoutMs)) Ping();
    if (!dbus_connection_read_write(connection_.get(), 20) || !dbus_connection_get_is_connected(connection_.get())) break;
    while (DBusMessage* message = dbus_connection_pop_message(connection_.get())) {
      MessagePtr owned(message);
      const dbus_uint32_t answers = dbus_message_get_reply_serial(message);
      if (answers != 0 && answers == serial) {
        reply = std::move(owned);
      } else if (answers != 0 && answers == pingSerial_) {
        heardAt = Clock::now();  // the framework is there; its engine is slow
        pingSerial_ = 0;
      } else {
        if (answers != 0) heardAt = Clock::now();  // an answer to anything else is a sign of life too
        held_.push_back(std::move(owned));
      }
    }
  }
  dbus_bool_t used = FALSE;
  if (reply && dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_METHOD_RETURN)
    dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_BOOLEAN, &used, DBUS_TYPE_INVALID);
  Poll(out);
  return used != FALSE;
}

void DbusContextBridge::Poll(std::vector<ImeOutput>& out) {
  std::vector<MessagePtr> messages = std::exchange(held_, {});
  for (MessagePtr& message : TakeArrived(connection_.get())) messages.push_back(std::move(message));
  for (const MessagePtr& message : messages) {
    // The answer to a ping (or to anything: a late answer to a key) is a sign of life.
    if (const dbus_uint32_t answers = dbus_message_get_reply_serial(message.get()); answers != 0) {
      if (answers == pingSerial_) pingSerial_ = 0;
      answering_ = true;
      continue;
    }
    if (dbus_message_is_signal(message.get(), DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
      const char* name = nullptr;
      const char* oldOwner = nullptr;
      const char* newOwner = nullptr;
      // The owner our context lives in let the name go: the context went with it.
      if (dbus_message_get_args(message.get(), nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                                DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) &&
          service_ == name && oldOwner != nullptr && *oldOwner != '\0')
        ownerGone_ = true;
      continue;
    }
    Handle(message.get(), out);
  }
}

void DbusContextBridge::SetFocus(bool focused) {
  MessagePtr call = ContextCall(focused ? "FocusIn" : "FocusOut");
  Send(connection_.get(), call.get());
  // A framework shows the input method's window where the focused context last said, and
  // may have forgotten it while another context had the focus.
  if (focused && cursor_) SendCursorRect();
}

void DbusContextBridge::SetCursorRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  cursor_ = std::array<int32_t, 4>{x, y, width, height};
  SendCursorRect();
}

void DbusContextBridge::SendCursorRect() {
  auto [x, y, width, height] = *cursor_;
  MessagePtr call = ContextCall(cursorMethod_);
  dbus_message_append_args(call.get(), DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_INT32, &width,
                           DBUS_TYPE_INT32, &height, DBUS_TYPE_INVALID);
  Send(connection_.get(), call.get());
}

void DbusContextBridge::Ping() {
  if (pingSerial_ != 0) return;
  MessagePtr ping = NewCall(service_.c_str(), "/", DBUS_INTERFACE_PEER, "Ping");
  if (ping && dbus_connection_send(connection_.get(), ping.get(), &pingSerial_)) dbus_connection_flush(connection_.get());
}

bool DbusContextBridge::Connected() const {
  return !ownerGone_ && dbus_connection_get_is_connected(connection_.get()) != FALSE;
}

void DbusContextBridge::EngineNamed(std::string name, std::vector<ImeOutput>& out) {
  if (name == engineName_) return;
  engineName_ = name;
  ImeOutput changed;
  changed.kind = ImeOutput::Kind::EngineChanged;
  changed.text = std::move(name);
  out.push_back(std::move(changed));
}

}  // namespace platform::ime
