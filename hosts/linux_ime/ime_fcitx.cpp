// The Fcitx 5 bridge: one input context through Fcitx's D-Bus front end on the session bus.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "hosts/linux_ime/ime_bridge.h"
#include "hosts/linux_ime/ime_dbus.h"

namespace platform::ime {

namespace {

// ConnectFcitx tries these in order, and the name that makes the context becomes the bridge's
// service_, so QueryEngineName asks the same one.
constexpr const char* kServices[] = {"org.fcitx.Fcitx5", "org.freedesktop.portal.Fcitx"};
constexpr const char* kMethodPath = "/org/freedesktop/portal/inputmethod";
constexpr const char* kMethodInterface = "org.fcitx.Fcitx.InputMethod1";
constexpr const char* kContextInterface = "org.fcitx.Fcitx.InputContext1";
constexpr const char* kControllerInterface = "org.fcitx.Fcitx.Controller1";
// Typed 64 bits wide because SetCapability is sent a uint64. The two bits are 2 and 16, so the
// bridge sends 18.
constexpr dbus_uint64_t kCapPreedit = 1u << 1;
constexpr dbus_uint64_t kCapFormattedPreedit = 1u << 4;

// Keyboard layouts ("keyboard-us") are no input method.
std::string DisplayName(const std::string& uniqueName, const std::string& name) {
  // rfind from position 0 can match only at the start, so this is a prefix test. An empty result
  // means no input method: "keyboard-us" gives "" whatever its display name, while "pinyin"
  // without a display name gives "pinyin".
  if (uniqueName.empty() || uniqueName.rfind("keyboard-", 0) == 0) return {};
  return name.empty() ? uniqueName : name;
}

class FcitxBridge final : public DbusContextBridge {
 public:
  FcitxBridge(ConnectionPtr connection, std::string service, std::string context)
      : DbusContextBridge(std::move(connection), std::move(service), std::move(context), kContextInterface,
                          "SetCursorRect") {
    // The composition is ours to show: Fcitx commits it when the window loses the focus only
    // for a context that shows it itself (one that leaves it to Fcitx's window loses it).
    MessagePtr caps = ContextCall("SetCapability");
    const dbus_uint64_t capabilities = kCapPreedit | kCapFormattedPreedit;
    dbus_message_append_args(caps.get(), DBUS_TYPE_UINT64, &capabilities, DBUS_TYPE_INVALID);
    // Nothing waits for an answer here. Messages on one connection keep their order, so the
    // capabilities still go out ahead of the first key.
    Send(connection_.get(), caps.get());
    // Set directly and not through EngineNamed: a constructor has no output list, so the first
    // name is read through EngineName() and causes no EngineChanged.
    engineName_ = QueryEngineName();
  }

  bool ProcessKey(const ImeKey& key, std::vector<ImeOutput>& out) override {
    MessagePtr call = ContextCall("ProcessKeyEvent");
    // libdbus reads each argument through a pointer, at the width its type code names. The key's
    // fields are therefore copied into variables of exactly those types; a one-byte bool passed as
    // DBUS_TYPE_BOOLEAN would be read as four bytes.
    const dbus_uint32_t keysym = key.keysym;
    const dbus_uint32_t keycode = key.keycode;
    const dbus_uint32_t state = key.state;
    const dbus_bool_t release = key.release ? TRUE : FALSE;
    // The call takes five arguments (uuubu), so a time has to be there; it is 0 for every key.
    const dbus_uint32_t time = 0;
    dbus_message_append_args(call.get(), DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_UINT32, &keycode, DBUS_TYPE_UINT32,
                             &state, DBUS_TYPE_BOOLEAN, &release, DBUS_TYPE_UINT32, &time, DBUS_TYPE_INVALID);
    return AskAboutKey(call.get(), out);
  }

 private:
  void Handle(DBusMessage* message, std::vector<ImeOutput>& out) override {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_SIGNAL) return;
    if (dbus_message_is_signal(message, kContextInterface, "CommitString")) {
      std::string text;
      if (!FirstString(message, text) || text.empty()) return;
      ImeOutput commit;
      commit.kind = ImeOutput::Kind::Commit;
      commit.text = std::move(text);
      out.push_back(std::move(commit));
    } else if (dbus_message_is_signal(message, kContextInterface, "ForwardKey")) {
      dbus_uint32_t keysym = 0;
      dbus_uint32_t state = 0;
      dbus_bool_t release = FALSE;
      // The signal is read as keysym, state and release, with no keycode, so the forwarded key
      // keeps ImeKey's default there. A signal of another shape is dropped whole.
      if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_UINT32, &state,
                                 DBUS_TYPE_BOOLEAN, &release, DBUS_TYPE_INVALID))
        return;
      ImeOutput forward;
      forward.kind = ImeOutput::Kind::Forward;
      forward.key.keysym = keysym;
      forward.key.state = state;
      forward.key.release = release != FALSE;
      out.push_back(std::move(forward));
    } else if (dbus_message_is_signal(message, kContextInterface, "UpdateFormattedPreedit")) {
      std::string text;
      // Only the text counts: an update that moves just the cursor or the format is not reported.
      // An empty text after a nonempty one does pass, since that is how the host learns that the
      // composition ended.
      if (!FormattedText(message, text) || text == composition_) return;
      composition_ = text;
      ImeOutput composition;
      composition.kind = ImeOutput::Kind::Composition;
      composition.text = std::move(text);
      out.push_back(std::move(composition));
    } else if (dbus_message_is_signal(message, kContextInterface, "CurrentIM")) {
      const char* name = nullptr;
      const char* uniqueName = nullptr;
      const char* language = nullptr;
      if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &uniqueName,
                                 DBUS_TYPE_STRING, &language, DBUS_TYPE_INVALID))
        return;
      // The signal carries the display name first, DisplayName takes the unique name first. A
      // switch to a keyboard layout arrives here as an empty name.
      EngineNamed(DisplayName(uniqueName, name), out);
    }
  }

  // The pieces of a formatted preedit (a(si): text and its format, then the cursor), joined.
  static bool FormattedText(DBusMessage* message, std::string& text) {
    DBusMessageIter it;
    if (!dbus_message_iter_init(message, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY) return false;
    DBusMessageIter piece;
    // Past the last element the type is DBUS_TYPE_INVALID, which ends the loop, so an empty array
    // gives true and an empty text. Pieces "ni" and "hao" give "nihao".
    for (dbus_message_iter_recurse(&it, &piece); dbus_message_iter_get_arg_type(&piece) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&piece)) {
      DBusMessageIter field;
      dbus_message_iter_recurse(&piece, &field);
      // Pieces read so far are already in the text, so a caller must not use it after false.
      if (dbus_message_iter_get_arg_type(&field) != DBUS_TYPE_STRING) return false;
      const char* part = nullptr;
      dbus_message_iter_get_basic(&field, &part);
      if (part != nullptr) text += part;
    }
    return true;
  }

  // The active input method at start: its unique name, then its display name from the list
  // of available ones.
  std::string QueryEngineName() {
    MessagePtr call = NewCall(service_.c_str(), "/controller", kControllerInterface, "CurrentInputMethod");
    // Each of the two calls here may block for kConnectTimeoutMs, so a slow framework can hold the
    // constructor for about two seconds.
    MessagePtr reply = CallAndWait(connection_.get(), call.get());
    std::string uniqueName;
    // DisplayName serves only as a test of the unique name, for which any nonempty second argument
    // does. A keyboard layout ends here and saves the second call.
    if (!reply || dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !FirstString(reply.get(), uniqueName) || DisplayName(uniqueName, "x").empty())
      return {};
    MessagePtr listCall = NewCall(service_.c_str(), "/controller", kControllerInterface, "AvailableInputMethods");
    MessagePtr list = CallAndWait(connection_.get(), listCall.get());
    DBusMessageIter it;
    // Without a usable list the unique name still serves. An error reply ends here too, as it does
    // not begin with an array.
    if (!list || !dbus_message_iter_init(list.get(), &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
      return uniqueName;
    DBusMessageIter entry;
    for (dbus_message_iter_recurse(&it, &entry); dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&entry)) {
      DBusMessageIter field;
      dbus_message_iter_recurse(&entry, &field);
      // The first two fields of an entry are its unique name and display name; the rest are not
      // read. A field that is no string ends the reading and leaves the remaining values empty,
      // which cannot match because uniqueName is not empty here.
      std::string values[2];
      for (auto& value : values) {
        if (dbus_message_iter_get_arg_type(&field) != DBUS_TYPE_STRING) break;
        const char* text = nullptr;
        dbus_message_iter_get_basic(&field, &text);
        value = text != nullptr ? text : "";
        dbus_message_iter_next(&field);
      }
      if (values[0] == uniqueName) return DisplayName(uniqueName, values[1]);
    }
    return uniqueName;
  }

  std::string composition_;  // as last reported
};

}  // namespace

std::unique_ptr<ImeBridge> ConnectFcitx(const std::string& sessionBusAddress) {
  ConnectionPtr connection = OpenBus(sessionBusAddress);
  if (!connection) return nullptr;
  for (const char* service : kServices) {
    MessagePtr call = NewCall(service, kMethodPath, kMethodInterface, "CreateInputContext");
    // a(ss): what the client tells about itself.
    DBusMessageIter args;
    DBusMessageIter array;
    dbus_message_iter_init_append(call.get(), &args);
    // Containers are nested as args, array, pair, and each must be closed before its parent is
    // used again.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "(ss)", &array);
    // The X display, named as Fcitx's own clients name it ("x11::0"), puts the context in the
    // focus group Fcitx keeps for that display.
    const char* displayName = std::getenv("DISPLAY");
    // DISPLAY may be unset, and a null pointer must not reach std::string; the value is then just
    // "x11:".
    const std::string display = std::string("x11:") + (displayName != nullptr ? displayName : "");
    for (const auto& [key, value] :
         {std::pair{"program", std::string("client")}, std::pair{"display", display}}) {
      DBusMessageIter pair;
      // For a string libdbus wants the address of a char pointer. It copies the text into the
      // message, so the pointers need to live only until the append.
      const char* k = key;
      const char* v = value.c_str();
      dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &pair);
      dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &k);
      dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &v);
      dbus_message_iter_close_container(&array, &pair);
    }
    dbus_message_iter_close_container(&args, &array);
    bool timedOut = false;
    MessagePtr reply = CallAndWait(connection.get(), call.get(), kConnectTimeoutMs, &timedOut);
    // Fcitx owns both names: one that does not answer in time will not answer at the other.
    if (timedOut) break;
    DBusMessageIter it;
    // A bus error, such as for a name without an owner, is a reply too and not nullptr. The type
    // check sends it on to the next name.
    if (!reply || dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !dbus_message_iter_init(reply.get(), &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_OBJECT_PATH)
      continue;
    const char* path = nullptr;
    dbus_message_iter_get_basic(&it, &path);
    // The path points into the reply, which lives until the bridge has made its own string of it.
    // The connection is given away only here, so a failed name leaves it usable for the next.
    return std::make_unique<FcitxBridge>(std::move(connection), service, path);
  }
  std::fprintf(stderr, "Fcitx: no input context\n");
  return nullptr;
}

}  // namespace platform::ime
