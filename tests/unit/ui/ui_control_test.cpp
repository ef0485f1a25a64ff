/*
 * Checks the life of a plain control, from creation through drawing to destruction, and the text
 * box's state at the start and after clearing. No window is needed: the box gets its messages
 * directly, with a null handle.
 */
#include <gtest/gtest.h>

#include "ui/ime_edit_box.h"
#include "ui/ui_control.h"

namespace {

TEST(UiControl, CreateCopiesTheRectAndDestroyClearsCreated) {
  UiControl control;
  EXPECT_FALSE(control.Create(nullptr));
  EXPECT_FALSE(control.created);

  const RECT rect{10, 20, 110, 45};
  EXPECT_TRUE(control.Create(&rect));
  EXPECT_TRUE(control.created);
  EXPECT_EQ(control.rect.left, 10);
  EXPECT_EQ(control.rect.top, 20);
  EXPECT_EQ(control.rect.right, 110);
  EXPECT_EQ(control.rect.bottom, 45);

  EXPECT_FALSE(control.Create(nullptr));  // a null rect leaves the created control as it was
  EXPECT_TRUE(control.created);
  EXPECT_EQ(control.rect.right, 110);

  control.Destroy();
  EXPECT_FALSE(control.created);
}

// A control that shows something: Render must reach its Draw, not the base's.
class DrawnControl : public UiControl {
 public:
  void Draw() override { ++draws; }
  int draws = 0;
};

TEST(UiControl, RenderDrawsThroughTheVirtualTable) {
  DrawnControl control;
  UiControl& base = control;
  base.Render();
  base.Render();
  EXPECT_EQ(control.draws, 2);
}

TEST(ImeEditBox, StartsEmptyWithEnglishAndNoRectangle) {
  ImeEditBox box;
  // Drawn before any Create; the checks below also show that this changes nothing.
  box.Render();
  EXPECT_FALSE(box.created);
  EXPECT_EQ(box.capacity, 1024);
  EXPECT_EQ(box.length, 0);
  EXPECT_EQ(box.skipCount, 0);
  EXPECT_STREQ(box.imeState.languageName, "English");
  for (char byte : box.text) ASSERT_EQ(byte, '\0');
  for (char byte : box.imeState.resultString) ASSERT_EQ(byte, '\0');
  // `sizeof "English"` is 8 with its terminator, so this starts just past what the string
  // comparison covered.
  for (size_t i = sizeof "English"; i < sizeof box.imeState.languageName; ++i) {
    ASSERT_EQ(box.imeState.languageName[i], '\0');
  }
}

TEST(ImeEditBox, ClearEmptiesTheTextButKeepsSkipCount) {
  ImeEditBox box;
  for (WPARAM code : {'a', 'b', 'c'}) box.OnMessage(nullptr, WM_CHAR, code, 0);
  // Set after the typing: a count of 2 beforehand would swallow 'a' and 'b' and leave only "c".
  box.skipCount = 2;
  box.Clear();
  EXPECT_EQ(box.length, 0);
  // Echoes of an IME result may still be on their way when the box is cleared; with the count
  // lost, a printable trail byte such as '@' would be typed.
  EXPECT_EQ(box.skipCount, 2);
  for (char byte : box.text) ASSERT_EQ(byte, '\0');
}

}  // namespace
