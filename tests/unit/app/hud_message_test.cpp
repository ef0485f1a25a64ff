// The HUD's message line: shown for its time, then gone for good; a long message cut to the
// window's width without splitting a double-byte character.
#include "app/hud_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "hosts/memory/memory_host.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

class HudMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    host_ = std::make_unique<platform::MemoryHost>();
    platform::SetHost(host_.get());
    ClearHudMessage();
  }
  void TearDown() override { platform::SetHost(nullptr); }
  std::unique_ptr<platform::MemoryHost> host_;
};

TEST_F(HudMessageTest, ShownForItsTimeThenGone) {
  EXPECT_EQ(HudMessageAt(GetTickCount()), nullptr);
  const uint32_t shown = GetTickCount();
  ShowHudMessage("map.tmx: not well-formed", 1000);
  EXPECT_STREQ(HudMessageAt(shown), "map.tmx: not well-formed");
  EXPECT_STREQ(HudMessageAt(shown + 999), "map.tmx: not well-formed");
  EXPECT_EQ(HudMessageAt(shown + 1000), nullptr);
  // Gone for good, even for a clock read earlier.
  EXPECT_EQ(HudMessageAt(shown), nullptr);
  ShowHudMessage("again", 1000);
  ClearHudMessage();
  EXPECT_EQ(HudMessageAt(shown), nullptr);
}

TEST_F(HudMessageTest, ALongMessageIsCutToTheWindowsWidth) {
  struct Case {
    const char* name;
    unsigned codePage;
    std::string text;
    std::string shown;
  };
  const std::string fits(kHudMessageMaxChars, 'a');
  const std::string korean = "\xB0\xA1";  // one double-byte character of code page 949
  std::string pairs = "x";
  for (int i = 0; i < 40; ++i) pairs += korean;
  std::string pairsShown = "x";
  for (int i = 0; i < 34; ++i) pairsShown += korean;  // 69 bytes: the next pair would pass 70
  const Case cases[] = {
      {"fits", 1252, fits, fits},
      {"one more", 1252, fits + "b", std::string(kHudMessageMaxChars - 3, 'a') + "..."},
      {"double-byte characters kept whole", 949, pairs, pairsShown + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SetAnsiCodePage(c.codePage);
    ShowHudMessage(c.text.c_str(), 1000);
    const char* shown = HudMessageAt(GetTickCount());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::string(shown), c.shown);
    EXPECT_LE(std::strlen(shown), static_cast<size_t>(kHudMessageMaxChars));
  }
}

}  // namespace
