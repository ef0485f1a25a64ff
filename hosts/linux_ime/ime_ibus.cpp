// The IBus bridge: one input context on the IBus daemon's own bus.
#include <cstdio>
#include <utility>

#include "hosts/linux_ime/ime_bridge.h"
#include "hosts/linux_ime/ime_dbus.h"

namespace platform::ime {

namespace {

constexpr const char* kService = "org.freedesktop.IBus";
constexpr const char* kBusPath = "/org/freedesktop/IBus";
constexpr const char* kBusInterface = "org.freedesktop.IBus";
constexpr const char* kContextInterface = "org.freedesktop.IBus.InputContext";
constexpr uint32_t kCapFocus = 1u << 3;     // no preedit capability: the panel shows the composition
// IBus has no separate release argument: this bit of the state tells a release from a press, in
// both directions.
constexpr uint32_t kReleaseMask = 1u << 30;

// Steps into variants until something else is there.
void UnwrapVariants(DBusMessageIter& it) {
  // The inner iterator is a separate variable because recursing reads the outer one while it fills
  // the inner. The loop also handles a variant inside a variant.
  while (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
    DBusMessageIter inner;
    dbus_message_iter_recurse(&it, &inner);
    it = inner;
  }
}

// IBus sends its objects as (s type, a{sv} attachments, fields...); returns the string fields
// that follow, up to `count`.
std::vector<std::string> SerializedStrings(DBusMessageIter it, size_t count) {
  // The iterator is taken by value, so the caller's stays where it was. The result may be shorter
  // than `count`, down to empty, and callers check its size. With count 2, a struct (type,
  // attachments, "a", "b", "c") gives "a" and "b".
  std::vector<std::string> fields;
  UnwrapVariants(it);
  if (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_STRUCT) return fields;
  DBusMessageIter member;
  dbus_message_iter_recurse(&it, &member);
  // Skip the type name and the attachments.
  for (int skip = 0; skip < 2; ++skip)
    if (!dbus_message_iter_next(&member)) return fields;
  while (fields.size() < count && dbus_message_iter_get_arg_type(&member) == DBUS_TYPE_STRING) {
    const char* text = nullptr;
    dbus_message_iter_get_basic(&member, &text);
    fields.emplace_back(text != nullptr ? text : "");
    if (!dbus_message_iter_next(&member)) break;
  }
  return fields;
}

bool ReadUints(DBusMessage* message, uint32_t* values, int count) {
  DBusMessageIter it;
  if (!dbus_message_iter_init(message, &it)) return false;
  for (int i = 0; i < count; ++i) {
    if (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32) return false;
    dbus_message_iter_get_basic(&it, &values[i]);
    // Moving on is required only between values, so the last one may end the message; further
    // arguments are ignored. After false the array may be partly filled.
    if (i + 1 < count && !dbus_message_iter_next(&it)) return false;
  }
  return true;
}

class IbusBridge final : public DbusContextBridge {
 public:
  IbusBridge(ConnectionPtr connection, std::string context)
      : DbusContextBridge(std::move(connection), kService, std::move(context), kContextInterface,
                          "SetCursorLocation") {
    // The bus hands a broadcast signal only to connections with a matching rule. The rule goes out
    // before the name is first asked, so an engine change in between still leads to a new query.
    AddMatch(connection_.get(), "type='signal',interface='" + std::string(kBusInterface) + "',member='GlobalEngineChanged'");
    MessagePtr caps = ContextCall("SetCapabilities");
    const dbus_uint32_t capabilities = kCapFocus;
    dbus_message_append_args(caps.get(), DBUS_TYPE_UINT32, &capabilities, DBUS_TYPE_INVALID);
    Send(connection_.get(), caps.get());
    engineName_ = QueryEngineName();
  }

  bool ProcessKey(const ImeKey& key, std::vector<ImeOutput>& out) override {
    MessagePtr call = ContextCall("ProcessKeyEvent");
    const dbus_uint32_t keysym = key.keysym;
    // IBus numbers keys from 0 where the X server starts at 8.
    const dbus_uint32_t keycode = key.keycode >= 8 ? key.keycode - 8 : 0;
    // A release with state 4 is sent as 0x40000004.
    const dbus_uint32_t state = key.state | (key.release ? kReleaseMask : 0);
    dbus_message_append_args(call.get(), DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_UINT32, &keycode, DBUS_TYPE_UINT32,
                             &state, DBUS_TYPE_INVALID);
    return AskAboutKey(call.get(), out);
  }

 private:
  void Handle(DBusMessage* message, std::vector<ImeOutput>& out) override {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_SIGNAL) return;
    if (dbus_message_is_signal(message, kContextInterface, "CommitText")) {
      DBusMessageIter it;
      if (!dbus_message_iter_init(message, &it)) return;
      // The committed text comes as a serialized object, and its first string field is the text
      // itself.
      const auto fields = SerializedStrings(it, 1);
      if (fields.empty() || fields[0].empty()) return;
      ImeOutput commit;
      commit.kind = ImeOutput::Kind::Commit;
      commit.text = fields[0];
      out.push_back(std::move(commit));
    } else if (dbus_message_is_signal(message, kContextInterface, "ForwardKeyEvent")) {
      uint32_t values[3] = {};
      if (!ReadUints(message, values, 3)) return;
      ImeOutput forward;
      forward.kind = ImeOutput::Kind::Forward;
      forward.key.keysym = values[0];
      // This undoes the shift ProcessKey makes: 30 from IBus becomes 38. The release bit is taken
      // out of the state, so it survives only as the flag.
      forward.key.keycode = values[1] + 8;
      forward.key.state = values[2] & ~kReleaseMask;
      forward.key.release = (values[2] & kReleaseMask) != 0;
      out.push_back(std::move(forward));
    } else if (dbus_message_is_signal(message, kBusInterface, "GlobalEngineChanged")) {
      // The signal's own argument is not used, as the long name has to be asked for. That is a
      // blocking call, so handling this signal may take up to kConnectTimeoutMs; signals arriving
      // meanwhile stay queued.
      EngineNamed(QueryEngineName(), out);
    }
  }

  // The global engine's long name; keyboard layouts ("xkb:us::eng") are no input method.
  std::string QueryEngineName() {
    MessagePtr call = NewCall(kService, kBusPath, "org.freedesktop.DBus.Properties", "Get");
    const char* interface = kBusInterface;
    const char* property = "GlobalEngine";
    dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    MessagePtr reply = CallAndWait(connection_.get(), call.get());
    // No answer, an error and an unexpected shape all come out as an empty name, the same as a
    // keyboard layout.
    if (!reply || dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_METHOD_RETURN) return {};
    DBusMessageIter it;
    if (!dbus_message_iter_init(reply.get(), &it)) return {};
    const auto fields = SerializedStrings(it, 2);  // name, long name
    // Both fields must be there, though the long name may be empty; the short name then takes its
    // place.
    if (fields.size() < 2 || fields[0].rfind("xkb:", 0) == 0) return {};
    return fields[1].empty() ? fields[0] : fields[1];
  }

};

}  // namespace

// Gives a bridge that owns the connection, or nullptr; on failure the connection closes on return.
std::unique_ptr<ImeBridge> ConnectIbus(const std::string& address) {
  ConnectionPtr connection = OpenBus(address);
  if (!connection) {
    std::fprintf(stderr, "IBus: cannot connect to %s\n", address.c_str());
    return nullptr;
  }
  MessagePtr call = NewCall(kService, kBusPath, kBusInterface, "CreateInputContext");
  const char* name = "Client";
  dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
  MessagePtr reply = CallAndWait(connection.get(), call.get());
  const char* path = nullptr;
  // An error reply carries no object path, so reading the arguments fails for it and no separate
  // type check is needed.
  if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) {
    std::fprintf(stderr, "IBus: no input context\n");
    return nullptr;
  }
  // The path still points into the reply, which must outlive this call.
  return std::make_unique<IbusBridge>(std::move(connection), path);
}

}  // namespace platform::ime
