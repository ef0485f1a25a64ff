// The input-method session against a scripted framework and clock: when it connects, when it
// asks again, what its contexts are told, and what it reports to the host.
#include "hosts/linux_ime/ime_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform::ime {
namespace {

// The framework as the session sees it, with every probe, connection and call to a context
// in order.
struct Framework {
  std::string name = "IBus";  // what the probe finds; empty while it is not there
  bool answers = true;        // whether a connection gets a context
  std::string engine = "Hangul";
  int contexts = 0;    // made so far, numbered from 1
  std::set<int> gone;  // contexts whose framework went away
  std::set<int> frozen;  // contexts whose framework stopped answering
  std::vector<int> silenceBounds;  // as each context was told, in order
  std::vector<std::string> calls;
};

class FakeContext final : public ImeBridge {
 public:
  explicit FakeContext(Framework& framework) : framework_(framework), id_(++framework.contexts) {}

  bool ProcessKey(const ImeKey&, std::vector<ImeOutput>&) override { return false; }
  void Poll(std::vector<ImeOutput>&) override {}
  void SetFocus(bool focused) override { Log(focused ? "focus" : "blur"); }
  void SetCursorRect(int32_t x, int32_t y, int32_t width, int32_t height) override {
    Log("rect " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
        std::to_string(height));
  }
  std::string EngineName() const override { return framework_.engine; }
  bool Connected() const override { return framework_.gone.count(id_) == 0; }
  bool Answering() const override { return framework_.frozen.count(id_) == 0; }
  void SetSilenceBound(int milliseconds) override { framework_.silenceBounds.push_back(milliseconds); }
  void Ping() override { Log("ping"); }

 private:
  void Log(const std::string& what) { framework_.calls.push_back("context " + std::to_string(id_) + " " + what); }

  Framework& framework_;
  const int id_;
};

class ImeSessionTest : public testing::Test {
 protected:
  std::unique_ptr<ImeSession> Start(bool rawKeys = true) {
    return std::make_unique<ImeSession>(
        [this] {
          framework.calls.push_back("probe");
          return framework.name;
        },
        [this]() -> std::unique_ptr<ImeBridge> {
          framework.calls.push_back("connect");
          if (framework.name.empty() || !framework.answers) return nullptr;
          return std::make_unique<FakeContext>(framework);
        },
        rawKeys, [this] { return now; });
  }

  // The calls since the last look.
  std::vector<std::string> TakeCalls() { return std::exchange(framework.calls, {}); }

  Framework framework;
  uint64_t now = 500;
};

using Calls = std::vector<std::string>;

TEST_F(ImeSessionTest, StartPicksHowKeysAreTyped) {
  struct Case {
    const char* what;
    bool rawKeys;
    const char* name;
    bool answers;
    bool follows;
    bool input;
    const char* engineName;
    Calls calls;
  };
  const Case cases[] = {
      {"a framework that answers", true, "IBus", true, true, true, "Hangul", {"connect"}},
      {"one there that does not answer", true, "Fcitx", false, true, false, "Fcitx", {"connect", "probe"}},
      {"none", true, "", false, false, false, "", {"connect", "probe"}},
      {"no raw keys to hand over", false, "IBus", true, false, false, "IBus", {"probe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    framework = Framework{};
    framework.name = c.name;
    framework.answers = c.answers;
    const auto session = Start(c.rawKeys);
    EXPECT_EQ(session->FollowsFramework(), c.follows);
    EXPECT_EQ(session->Input() != nullptr, c.input);
    EXPECT_EQ(session->EngineName(), c.engineName);
    EXPECT_EQ(TakeCalls(), c.calls);
    // A session that does not follow the framework never asks after it again.
    if (!c.follows) {
      now += 60'000;
      const ImeSession::Change change = session->Follow();
      EXPECT_FALSE(change.input);
      EXPECT_TRUE(TakeCalls().empty());
    }
  }
}

// A framework that stops answering under a running client (frozen, or busy) keeps its context:
// keys type plainly while it is silent, it is pinged once a second (no new connection, which
// would only wait as well and lose the engine chosen in that context), and once it answers it
// gets the keys again, with twice the time before it counts as silent, up to the most.
TEST_F(ImeSessionTest, ASilentFrameworkKeepsItsContextAndIsPingedUntilItAnswers) {
  const auto session = Start();
  session->FocusChanged(true);
  TakeCalls();
  ImeBridge* const context = session->Input();
  for (int round = 0; round < 4; ++round) {
    framework.frozen.insert(1);
    now += 10'000;
    ImeSession::Change change = session->Follow();
    EXPECT_FALSE(change.input);
    EXPECT_EQ(session->Input(), context);
    EXPECT_EQ(TakeCalls(), (Calls{"context 1 ping"}));
    now += 500;
    session->Follow();
    EXPECT_TRUE(TakeCalls().empty()) << "pinged once a second";
    now += 500;
    session->Follow();
    EXPECT_EQ(TakeCalls(), (Calls{"context 1 ping"}));
    framework.frozen.clear();
    change = session->Follow();
    EXPECT_FALSE(change.input);
    EXPECT_EQ(session->Input(), context);
    EXPECT_TRUE(TakeCalls().empty());
  }
  EXPECT_EQ(framework.silenceBounds, (std::vector<int>{800, 1600, 3200, 3200, 3200}));
}

TEST_F(ImeSessionTest, AFrameworkThatDoesNotAnswerIsAskedLessAndLessOften) {
  framework.answers = false;
  const auto session = Start();
  TakeCalls();
  std::vector<uint64_t> tries;
  for (now = 500; now <= 100'500; now += 100) {
    const ImeSession::Change change = session->Follow();
    const Calls calls = TakeCalls();
    if (calls.empty()) continue;
    tries.push_back(now);
    EXPECT_EQ(calls, (Calls{"probe", "connect", "probe"})) << now;
    EXPECT_TRUE(change.input) << now;
    EXPECT_FALSE(change.engineName) << now;
    EXPECT_EQ(session->EngineName(), "IBus");
  }
  EXPECT_EQ(tries, (std::vector<uint64_t>{1'500, 3'500, 7'500, 15'500, 31'500, 63'500, 95'500}));

  // Once it answers, its engine is the input method, and the waits start again from the
  // shortest should it go.
  framework.answers = true;
  now = 127'500;
  const ImeSession::Change change = session->Follow();
  EXPECT_TRUE(change.input);
  EXPECT_TRUE(change.engineName);
  EXPECT_EQ(session->EngineName(), "Hangul");
  EXPECT_EQ(TakeCalls(), (Calls{"probe", "connect"}));
  framework.gone.insert(1);
  framework.answers = false;
  now = 127'600;
  session->Follow();
  EXPECT_EQ(session->Input(), nullptr);
  TakeCalls();
  now = 129'599;
  session->Follow();
  EXPECT_TRUE(TakeCalls().empty());
  now = 129'600;
  session->Follow();
  EXPECT_EQ(TakeCalls(), (Calls{"probe", "connect", "probe"}));
}

TEST_F(ImeSessionTest, AFrameworkThatWentAwayIsFollowedUntilItIsBack) {
  const auto session = Start();
  session->FocusChanged(true);
  TakeCalls();

  // A connected context is left alone, however long.
  now = 10'000;
  EXPECT_FALSE(session->Follow().input);
  EXPECT_TRUE(TakeCalls().empty());

  // Gone: keys are typed plainly at once, and the window hears there is no input method.
  framework.gone.insert(1);
  framework.name = "";
  ImeSession::Change change = session->Follow();
  EXPECT_TRUE(change.input);
  EXPECT_TRUE(change.engineName);
  EXPECT_EQ(session->Input(), nullptr);
  EXPECT_EQ(session->EngineName(), "");
  EXPECT_EQ(TakeCalls(), (Calls{"probe", "connect", "probe"}));

  // While it stays away it is only looked for, without a connection: first after 2 s, then
  // every second.
  for (const uint64_t at : {11'999, 12'000, 12'999, 13'000}) {
    now = at;
    change = session->Follow();
    EXPECT_FALSE(change.input) << at;
    EXPECT_EQ(TakeCalls(), (at % 1000 == 0 ? Calls{"probe", "probe"} : Calls{})) << at;
  }

  // Back: a new context, focused like the window, and the engine's name.
  framework.name = "IBus";
  now = 14'000;
  change = session->Follow();
  EXPECT_TRUE(change.input);
  EXPECT_TRUE(change.engineName);
  EXPECT_EQ(session->EngineName(), "Hangul");
  EXPECT_EQ(TakeCalls(), (Calls{"probe", "connect", "context 2 focus"}));
}

TEST_F(ImeSessionTest, ANewContextHasTheFocusOnlyWhileTheWindowHasIt) {
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "unfocused");
    framework = Framework{};
    const auto session = Start();
    session->FocusChanged(true);
    if (!focused) session->FocusChanged(false);
    framework.gone.insert(1);
    TakeCalls();
    EXPECT_TRUE(session->Follow().input);
    EXPECT_EQ(TakeCalls(), focused ? (Calls{"probe", "connect", "context 2 focus"}) : (Calls{"probe", "connect"}));
  }
}

TEST_F(ImeSessionTest, FocusComingBackSeesWhatChangedMeanwhile) {
  // A context whose framework restarted is replaced, without waiting for the next try.
  auto session = Start();
  TakeCalls();
  EXPECT_FALSE(session->FocusChanged(true).input);
  EXPECT_FALSE(session->FocusChanged(false).input);
  framework.gone.insert(1);
  framework.engine = "Pinyin";
  const ImeSession::Change change = session->FocusChanged(true);
  EXPECT_TRUE(change.input);
  EXPECT_FALSE(change.engineName);  // read anew, not reported
  EXPECT_EQ(session->EngineName(), "Pinyin");
  EXPECT_EQ(TakeCalls(), (Calls{"connect", "context 2 focus"}));

  // Without a context, the framework's name is read again.
  framework = Framework{};
  session = Start(false);
  framework.name = "Fcitx";
  TakeCalls();
  EXPECT_FALSE(session->FocusChanged(true).input);
  EXPECT_EQ(session->EngineName(), "Fcitx");
  EXPECT_EQ(TakeCalls(), (Calls{"probe"}));
}

TEST_F(ImeSessionTest, TheCursorRectangleReachesTheContextThereIs) {
  framework.answers = false;
  const auto session = Start();
  TakeCalls();
  session->SetCursorRect(1, 2, 3, 4);
  EXPECT_TRUE(TakeCalls().empty());
  framework.answers = true;
  now = 1'500;
  session->Follow();
  TakeCalls();
  session->SetCursorRect(130, 480, 520, 16);
  EXPECT_EQ(TakeCalls(), (Calls{"context 1 rect 130,480,520,16"}));
}

}  // namespace
}  // namespace platform::ime
