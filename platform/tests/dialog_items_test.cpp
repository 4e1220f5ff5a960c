// The controls of a dialog by id: a field's text read as a number, set from one, and a box's tick.
#include <gtest/gtest.h>

#include "platform/tests/test_app.h"

namespace tibo::testing {
namespace {

constexpr int kField = 200;
constexpr int kBox = 202;

// A window with an edit field and a check box as its children, as a dialog has them.
class DialogItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.beforeLoop = [this] {
      CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 20, app.window,
                   kField, app.instance, nullptr);
      CreateWindow("BUTTON", "box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 40, 60, 20,
                   app.window, kBox, app.instance, nullptr);
    };
    startApp(world, app);
  }

  struct Read {
    UINT value;
    BOOL translated;
  };
  Read read(const std::string& text, BOOL isSigned) {
    Read result{};
    world.runOnTask(1, [&] {
      SetDlgItemText(app.window, kField, text.c_str());
      result.value = GetDlgItemInt(app.window, kField, &result.translated, isSigned);
    });
    return result;
  }

  sim::Simulation world;
  TestApp app;
};

TEST_F(DialogItemsTest, TextReadAsANumber) {
  struct Case {
    std::string text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  const Case cases[] = {
      {"0", FALSE, 0, TRUE},
      {"42", FALSE, 42, TRUE},
      {"  42 ", FALSE, 42, TRUE},
      {"65535", FALSE, 65535, TRUE},
      {"65536", FALSE, 0, FALSE},
      {"", FALSE, 0, FALSE},
      {"4 2", FALSE, 0, FALSE},
      {"12abc", FALSE, 0, FALSE},
      {"-1", FALSE, 0, FALSE},
      {"-1", TRUE, 0xFFFF, TRUE},
      {"-32768", TRUE, 0x8000, TRUE},
      {"-32769", TRUE, 0, FALSE},
      {"32768", TRUE, 0, FALSE},
      {std::string(100000, '9'), FALSE, 0, FALSE},
      {std::string(100000, '0') + "7", FALSE, 7, TRUE},
  };
  for (const Case& c : cases) {
    const Read got = read(c.text, c.isSigned);
    EXPECT_EQ(got.value, c.value) << c.text.substr(0, 20);
    EXPECT_EQ(got.translated, c.translated) << c.text.substr(0, 20);
  }
}

TEST_F(DialogItemsTest, NumbersAndTicksSetAndRead) {
  // 0xFFFF written as unsigned and as signed, in turn; the second unticks what the first ticked.
  struct Case {
    BOOL isSigned;
    const char* text;
    UINT tick;
  };
  const Case cases[] = {{FALSE, "65535", 1}, {TRUE, "-1", 0}};
  for (const Case& c : cases) {
    char text[16] = "";
    UINT ticked = 9;
    world.runOnTask(1, [&] {
      SetDlgItemInt(app.window, kField, 0xFFFF, c.isSigned);
      GetDlgItemText(app.window, kField, text, sizeof text);
      CheckDlgButton(app.window, kBox, c.tick);
      ticked = IsDlgButtonChecked(app.window, kBox);
    });
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(ticked, c.tick) << c.text;
  }
}

TEST_F(DialogItemsTest, AnIdWithoutAControlIsHarmless) {
  world.runOnTask(1, [&] {
    BOOL translated = TRUE;
    EXPECT_EQ(GetDlgItemInt(app.window, 999, &translated, FALSE), 0u);
    EXPECT_EQ(translated, FALSE);
    EXPECT_EQ(IsDlgButtonChecked(app.window, 999), 0u);
    EXPECT_EQ(GetDlgItem(0, kField), 0);
    SetDlgItemInt(app.window, 999, 5, FALSE);
  });
}

}  // namespace
}  // namespace tibo::testing
