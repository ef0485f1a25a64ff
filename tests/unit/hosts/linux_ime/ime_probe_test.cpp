/*
 * Checks how the active input method is worked out from environment variables, files, live
 * processes and session bus names. FakeSystem answers those four questions from plain maps and
 * sets, and its Get() wraps them in the callbacks the probe functions take. The callbacks look at
 * the fake when they are called, so a test can change it between two probes.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hosts/linux_ime/ime_probe.h"

namespace platform::ime {
namespace {

// Must agree with Desktop(): machine id abc123, "unix" because DISPLAY ":0" names no host, then
// display 0.
constexpr const char* kAddressFile = "/home/u/.config/ibus/bus/abc123-unix-0";

struct FakeSystem {
  std::map<std::string, std::string> env;
  std::map<std::string, std::string> files;
  std::set<int64_t> alive;
  std::set<std::string> busNames;

  // The callbacks hold this, so the fake must outlive the returned ImeSystem; a temporary lasts
  // just long enough within one full expression.
  ImeSystem Get() const {
    ImeSystem system;
    system.getEnv = [this](const std::string& name) -> std::optional<std::string> {
      auto it = env.find(name);
      if (it == env.end()) return std::nullopt;
      return it->second;
    };
    system.readFile = [this](const std::string& path) -> std::optional<std::string> {
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    system.processAlive = [this](int64_t pid) { return alive.count(pid) != 0; };
    system.sessionBusHasOwner = [this](const std::string& name) { return busNames.count(name) != 0; };
    return system;
  }
};

FakeSystem Desktop() {
  FakeSystem s;
  s.env = {{"HOME", "/home/u"}, {"DISPLAY", ":0"}};
  // The newline has to be trimmed from the id, or the path would not match kAddressFile.
  s.files = {{"/etc/machine-id", "abc123\n"}};
  return s;
}

TEST(ImeProbe, NothingRunningIsNoInputMethod) {
  EXPECT_EQ(DetectImeName(Desktop().Get()), "");
  EXPECT_EQ(DetectImeName(FakeSystem{}.Get()), "");
}

TEST(ImeProbe, IbusFoundThroughItsAddressFile) {
  FakeSystem s = Desktop();
  // The address itself contains '=', so only the first one on a line ends the name.
  s.files[kAddressFile] = "# comment\nIBUS_ADDRESS=unix:path=/tmp/x\nIBUS_DAEMON_PID=4242\n";
  s.alive = {4242};
  EXPECT_EQ(DetectImeName(s.Get()), "IBus");
  EXPECT_EQ(FindIbusAddress(s.Get()), "unix:path=/tmp/x");
  // The daemon is gone but its file stayed.
  s.alive.clear();
  EXPECT_EQ(DetectImeName(s.Get()), "");
  EXPECT_EQ(FindIbusAddress(s.Get()), std::nullopt);
  // A pid that is not a number names nothing.
  s.files[kAddressFile] = "IBUS_ADDRESS=unix:path=/tmp/x\nIBUS_DAEMON_PID=12ab\n";
  // Process 12 is alive, so reading "12ab" as far as its digits go would wrongly find IBus.
  s.alive = {12};
  EXPECT_EQ(DetectImeName(s.Get()), "");
}

TEST(ImeProbe, IbusAddressFileFollowsDisplayAndConfigHome) {
  FakeSystem s = Desktop();
  s.env["DISPLAY"] = "host:3.0";
  s.env["XDG_CONFIG_HOME"] = "/cfg";
  // DISPLAY "host:3.0" gives "host-3", without the screen number. With no pid line, the address
  // alone is enough.
  s.files["/cfg/ibus/bus/abc123-host-3"] = "IBUS_ADDRESS=unix:path=/tmp/x\n";
  EXPECT_EQ(DetectImeName(s.Get()), "IBus");
  s.files["/cfg/ibus/bus/abc123-host-3"] = "IBUS_ADDRESS=\n";
  EXPECT_EQ(DetectImeName(s.Get()), "");
}

TEST(ImeProbe, IbusAddressInTheEnvironment) {
  FakeSystem s = Desktop();
  s.env["IBUS_ADDRESS"] = "unix:path=/tmp/ibus";
  EXPECT_EQ(DetectImeName(s.Get()), "IBus");
  EXPECT_EQ(FindIbusAddress(s.Get()), "unix:path=/tmp/ibus");
}

TEST(ImeProbe, FcitxWhenAskedForAndOnTheBus) {
  // chosen: Fcitx is the framework of the session, running or not.
  struct Case { std::map<std::string, std::string> env; bool onBus; std::string expected; bool chosen; };
  for (const Case& c : {Case{{{"XMODIFIERS", "@im=fcitx"}}, true, "Fcitx", true},
                        Case{{{"XMODIFIERS", "@im=fcitx"}}, false, "", true},
                        Case{{{"SDL_IM_MODULE", "fcitx"}}, true, "Fcitx", true},
                        // SDL_IM_MODULE wins over XMODIFIERS, and SDL then falls back to IBus.
                        Case{{{"SDL_IM_MODULE", "ibus"}, {"XMODIFIERS", "@im=fcitx"}}, true, "", false},
                        Case{{{"XMODIFIERS", "@im=ibus"}}, true, "", false}}) {
    FakeSystem s = Desktop();
    for (const auto& [name, value] : c.env) s.env[name] = value;
    if (c.onBus) s.busNames.insert("org.freedesktop.portal.Fcitx");
    // Detection needs both the request and the bus name, while FcitxChosen looks at the request
    // alone: the second case gives "" and true.
    EXPECT_EQ(DetectImeName(s.Get()), c.expected);
    EXPECT_EQ(FcitxChosen(s.Get()), c.chosen);
  }
}

TEST(ImeProbe, FcitxRequestedHidesARunningIbus) {
  // SDL talks to one framework only: the one it was asked for.
  FakeSystem s = Desktop();
  s.env["XMODIFIERS"] = "@im=fcitx";
  s.env["IBUS_ADDRESS"] = "unix:path=/tmp/ibus";
  // Fcitx is not on the bus here, and the IBus address, enough by itself, is not used as a
  // fallback.
  EXPECT_EQ(DetectImeName(s.Get()), "");
}

}  // namespace
}  // namespace platform::ime
