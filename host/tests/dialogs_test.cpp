// The Options and About dialogs through the real program: opened from the menu, typed into, saved,
// cancelled.
#include "settings/dialogs.h"

#include <gtest/gtest.h>

#include "host/tests/host_fixture.h"
#include "platform/core/control_canvas.h"
#include "platform/core/controls.h"
#include "platform/core/user_state.h"

namespace tibo::host::testing {
namespace {

constexpr int kOptions = 16;
constexpr int kAbout = 32;

class DialogsTest : public HostFixture {
 protected:
  void start(const std::string& section = "") {
    writeProfile("[Tibo]\nstate=3\nposition=100,80,400,330\n" + section);
    ASSERT_EQ(startTibo(), 1);
  }

  // Opens a dialog from the menu; the dialog window, which is then the active one.
  HWND open(int command) {
    EXPECT_TRUE(sim->menu(sim::WindowRef::instance(1), command));
    const HWND dialog = sim->backend().activeWindow();
    EXPECT_NE(dialog, mainWindow(1));
    return dialog;
  }

  bool isOpen(HWND dialog) {
    return sim->call([&] { return IsWindow(dialog); }) != FALSE;
  }

  std::string text(HWND dialog, int id) {
    char buffer[64];
    sim->call([&] { GetDlgItemText(dialog, id, buffer, sizeof buffer); });
    return buffer;
  }

  bool ticked(HWND dialog, int id) {
    return sim->call([&] { return IsDlgButtonChecked(dialog, id); }) != 0;
  }

  // The middle of a control on the screen.
  POINT centreOf(HWND dialog, int id) {
    RECT r;
    sim->call([&] { GetWindowRect(GetDlgItem(dialog, id), &r); });
    return POINT{static_cast<std::int16_t>((r.left + r.right) / 2),
                 static_cast<std::int16_t>((r.top + r.bottom) / 2)};
  }

  void click(HWND dialog, int id) {
    const POINT at = centreOf(dialog, id);
    sim->click(at.x, at.y);
  }

  // Replaces a field's text as a user would: click into it, select all, type.
  void typeInto(HWND dialog, int id, const std::string& typed) {
    click(dialog, id);
    sim->key("HOME");
    sim->key("shift+END");
    if (typed.empty())
      sim->key("DELETE");
    else
      sim->type(typed);
  }

  std::int16_t spleen() { return instance(1).world.spleen; }
  std::int16_t egoism() { return instance(1).world.egoism; }
};

TEST_F(DialogsTest, OptionsOpenWithTheDefaultsOnAProfileWithoutTheSection) {
  writeProfile("");
  ASSERT_EQ(startTibo(), 1);
  sim->restore(sim::WindowRef::instance(1));
  const HWND dialog = open(kOptions);
  EXPECT_EQ(text(dialog, settings::kSpleenField), "10");
  EXPECT_EQ(text(dialog, settings::kEgoismField), "10");
  EXPECT_FALSE(ticked(dialog, settings::kBlackBox));
}

struct SaveCase {
  const char* name;
  const char* spleenTyped;
  const char* egoismTyped;
  std::int16_t spleen;  // in memory and in the profile after "save"
  std::int16_t egoism;
};

class SaveTest : public DialogsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, SaveBoundsWhatTheFieldsHoldAndWritesIt) {
  const SaveCase& c = GetParam();
  start();
  const HWND dialog = open(kOptions);
  typeInto(dialog, settings::kSpleenField, c.spleenTyped);
  typeInto(dialog, settings::kEgoismField, c.egoismTyped);
  click(dialog, 1);
  EXPECT_FALSE(isOpen(dialog));
  EXPECT_EQ(spleen(), c.spleen);
  EXPECT_EQ(egoism(), c.egoism);
  EXPECT_EQ(profileValue("spleen"), std::to_string(c.spleen));
  EXPECT_EQ(profileValue("egoism"), std::to_string(c.egoism));
  const HWND again = open(kOptions);
  EXPECT_EQ(text(again, settings::kSpleenField), std::to_string(c.spleen));
  EXPECT_EQ(text(again, settings::kEgoismField), std::to_string(c.egoism));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SaveTest,
    ::testing::Values(SaveCase{"InRange", "42", "77", 42, 77},
                      SaveCase{"AboveTheBound", "150", "101", 100, 100},
                      SaveCase{"EgoismZero", "5", "0", 5, 1}, SaveCase{"Empty", "", "", 0, 1},
                      SaveCase{"NotANumber", "lots", "1x", 0, 1},
                      SaveCase{"Negative", "-5", "-1", 0, 1},
                      SaveCase{"Blanks", " 12 ", "  9", 12, 9},
                      SaveCase{"FromTheSignedRange", "32768", "65535", 0, 1},
                      SaveCase{"BeyondSixteenBits", "65536", "99999999999999999999", 0, 1}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(DialogsTest, SaveWithoutAChangeWritesAllThreeKeysBlackFirst) {
  start();
  click(open(kOptions), 1);
  EXPECT_EQ(profile(), "[Tibo]\nstate=3\nposition=100,80,400,330\nblack=0\nspleen=10\negoism=10\n");
}

struct CancelCase {
  const char* name;
  bool byKey;  // Escape; else a click on "oops"
};

class CancelTest : public DialogsTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, CancellingWritesNothingAndKeepsTheValues) {
  start("spleen=30\negoism=40\n");
  const std::string before = profile();
  const HWND dialog = open(kOptions);
  typeInto(dialog, settings::kSpleenField, "99");
  click(dialog, settings::kBlackBox);
  if (GetParam().byKey)
    sim->key("ESCAPE");
  else
    click(dialog, 2);
  EXPECT_FALSE(isOpen(dialog));
  EXPECT_EQ(profile(), before);
  EXPECT_EQ(spleen(), 30);
  EXPECT_EQ(instance(1).renderer.compositor.blackCat, 0);
  const HWND again = open(kOptions);
  EXPECT_EQ(text(again, settings::kSpleenField), "30");
  EXPECT_FALSE(ticked(again, settings::kBlackBox));
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest,
                         ::testing::Values(CancelCase{"Oops", false}, CancelCase{"Escape", true}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(DialogsTest, BlackSevenOpensTickedAndSavesOne) {
  start("black=7\n");
  const HWND dialog = open(kOptions);
  EXPECT_TRUE(ticked(dialog, settings::kBlackBox));
  click(dialog, 1);
  EXPECT_EQ(profileValue("black"), "1");
}

// The keyboard as in any dialog: the focus starts on the first tab stop ("save"), Tab goes
// round in template order and selects a field's text, Space ticks the box and presses a button.
TEST_F(DialogsTest, TheKeyboardAloneFillsInAndSaves) {
  start();
  const HWND dialog = open(kOptions);
  const auto focusId = [&] { return sim->call([] { return GetFocus(); }); };
  EXPECT_EQ(focusId(), sim->call([&] { return GetDlgItem(dialog, 1); }));
  sim->key("TAB");  // oops
  sim->key("TAB");  // spleen, its text selected
  sim->type("42");
  sim->key("TAB");  // egoism
  sim->type("7");
  sim->key("TAB");  // the box
  sim->key("SPACE");
  sim->key("shift+TAB");  // back to egoism
  EXPECT_EQ(focusId(), sim->call([&] { return GetDlgItem(dialog, settings::kEgoismField); }));
  sim->key("TAB");
  sim->key("TAB");     // save
  sim->key("RETURN");  // Enter presses the push button that has the focus
  EXPECT_FALSE(isOpen(dialog));
  EXPECT_EQ(profileValue("spleen"), "42");
  EXPECT_EQ(profileValue("egoism"), "7");
  EXPECT_EQ(profileValue("black"), "1");
}

TEST_F(DialogsTest, EnterInAFieldPressesTheDefaultButtonOops) {
  start();
  const HWND dialog = open(kOptions);
  typeInto(dialog, settings::kSpleenField, "55");
  sim->key("RETURN");
  EXPECT_FALSE(isOpen(dialog));
  EXPECT_EQ(profileValue("spleen"), "<absent>");
}

// The default button's mark (its outline two pixels thick) follows the focus among the push
// buttons and goes back to "oops", the template's default, when the focus leaves them.
TEST_F(DialogsTest, TheDefaultMarkFollowsTheFocusAmongThePushButtons) {
  start();
  const HWND dialog = open(kOptions);
  const auto marked = [&](int id) {
    RECT r;
    sim->call([&] { GetWindowRect(GetDlgItem(dialog, id), &r); });
    return sim->screenPixel(r.left + 1, (r.top + r.bottom) / 2) == kWindowText;
  };
  struct Step {
    const char* key;  // nullptr: a click into the spleen field
    bool saveMarked, oopsMarked;
  };
  const Step steps[] = {{"", true, false},           // the focus starts on "save"
                        {"TAB", false, true},        // on "oops"
                        {"TAB", false, true},        // on the spleen field
                        {"shift+TAB", false, true},  // "oops" again
                        {"shift+TAB", true, false},  // "save" again
                        {nullptr, false, true}};
  for (const Step& step : steps) {
    if (!step.key)
      click(dialog, settings::kSpleenField);
    else if (*step.key)
      sim->key(step.key);
    const std::string after = step.key ? step.key : "a click into a field";
    EXPECT_EQ(marked(1), step.saveMarked) << "\"save\" after " << after;
    EXPECT_EQ(marked(2), step.oopsMarked) << "\"oops\" after " << after;
  }
}

// Editing: the caret moves with the arrows, Home and End; Shift and the mouse select; Backspace
// and Delete take a character or the selection.
TEST_F(DialogsTest, EditingKeysAndMouseSelection) {
  start();
  const HWND dialog = open(kOptions);
  click(dialog, settings::kSpleenField);
  sim->key("END");
  sim->type("34");  // 1034
  sim->key("LEFT");
  sim->key("BACK");  // 104
  sim->key("HOME");
  sim->key("DELETE");  // 04
  sim->key("shift+RIGHT");
  sim->type("9");  // 94
  EXPECT_EQ(text(dialog, settings::kSpleenField), "94");
  RECT field;
  sim->call([&] { GetWindowRect(GetDlgItem(dialog, settings::kEgoismField), &field); });
  const int y = (field.top + field.bottom) / 2;
  sim->drag(field.left + 2, y, field.right - 2, y);  // all of "10"
  sim->type("8");
  EXPECT_EQ(text(dialog, settings::kEgoismField), "8");
}

TEST_F(DialogsTest, AHugePasteNeitherBreaksTheFieldNorTheSave) {
  start();
  const HWND dialog = open(kOptions);
  sim->setClipboard(std::string(100000, '7') + "\nsecond line");
  click(dialog, settings::kSpleenField);
  sim->key("ctrl+V");
  const auto length = sim->call([&] {
    return findWindow(sim->system(), GetDlgItem(dialog, settings::kSpleenField))->title.size();
  });
  EXPECT_EQ(length, 100002u);  // "10" and the first line of the clipboard
  sim->setClipboard("35");
  click(dialog, settings::kEgoismField);
  sim->key("HOME");
  sim->key("shift+END");
  sim->key("shift+INSERT");
  click(dialog, 1);
  EXPECT_EQ(profileValue("spleen"), "0");
  EXPECT_EQ(profileValue("egoism"), "35");
}

struct AboutCase {
  const char* name;
  const char* key;  // nullptr: a click on "OK"
  bool closes;
};

class AboutTest : public DialogsTest, public ::testing::WithParamInterface<AboutCase> {};

TEST_P(AboutTest, OnlyOkClosesTheAboutBox) {
  start();
  const HWND dialog = open(kAbout);
  if (GetParam().key)
    sim->key(GetParam().key);
  else
    click(dialog, 1);
  EXPECT_EQ(isOpen(dialog), !GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutTest,
                         ::testing::Values(AboutCase{"Escape", "ESCAPE", false},
                                           AboutCase{"Enter", "RETURN", true},
                                           AboutCase{"Space", "SPACE", true},
                                           AboutCase{"ClickOk", nullptr, true}),
                         [](const auto& named) { return std::string(named.param.name); });

TEST_F(DialogsTest, TheAboutBoxShowsItsTexts) {
  start();
  const HWND dialog = open(kAbout);
  EXPECT_EQ(text(dialog, 100), "Tibo for Windows 3.0");
  EXPECT_EQ(text(dialog, 107), "version 1.03");
  EXPECT_EQ(text(dialog, 105), "12.4.1991");
  EXPECT_NE(text(dialog, 101).find("the Tibo developers"), std::string::npos);
}

class TickTest : public DialogsTest, public ::testing::WithParamInterface<int> {};

// The pointer in a far corner of the window: the cat runs to it while the dialog stays open.
TEST_P(TickTest, TheCatKeepsTickingWhileADialogIsOpen) {
  start();
  const RECT client = simWindow(1).clientRect;
  const HWND dialog = open(GetParam());
  sim->pointer(client.right - 4, client.bottom - 4);
  const auto before = instance(1).world.catPos;
  sim->runFor(2400);
  EXPECT_TRUE(isOpen(dialog));
  const auto after = instance(1).world.catPos;
  EXPECT_GT(after.x + after.y, before.x + before.y + 32);
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, TickTest, ::testing::Values(kOptions, kAbout));

TEST_F(DialogsTest, TheOwnerTakesNoInputAndASecondOptionsDoesNothing) {
  start();
  const HWND dialog = open(kOptions);
  EXPECT_FALSE(sim->call([&] { return IsWindowEnabled(mainWindow(1)); }));
  EXPECT_FALSE(sim->menu(sim::WindowRef::instance(1), kOptions));
  // Even a command that reaches the window does not open a second dialog.
  onTask(1, [&] { PostMessage(mainWindow(1), WM_SYSCOMMAND, kOptions, 0); });
  EXPECT_EQ(sim->call([&] { return sim->system().user().dialogs.size(); }), 1u);
  EXPECT_EQ(sim->backend().activeWindow(), dialog);
  click(dialog, 2);
  EXPECT_TRUE(sim->call([&] { return IsWindowEnabled(mainWindow(1)); }));
  EXPECT_EQ(sim->backend().activeWindow(), mainWindow(1));
}

// Closing the window while a dialog is open (as the end of the session does) ends the program.
TEST_F(DialogsTest, ClosingTheOwnerEndsTheDialogAndTheProgram) {
  start();
  open(kAbout);
  onTask(1, [&] { PostMessage(mainWindow(1), WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(sim->exitCode(1), 0);
}

// The window system's close request (the window manager's close on X11) is the cancel command:
// Options handles it, About does not.
struct CloseCase {
  const char* name;
  int command;
  bool closes;
};

class CloseRequestTest : public DialogsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRequestTest, ACloseRequestIsTheCancelCommand) {
  start();
  const std::string before = profile();
  const HWND dialog = open(GetParam().command);
  onTask(1, [&] { PostMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(isOpen(dialog), !GetParam().closes);
  EXPECT_EQ(profile(), before);
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, CloseRequestTest,
                         ::testing::Values(CloseCase{"Options", kOptions, true},
                                           CloseCase{"About", kAbout, false}),
                         [](const auto& named) { return std::string(named.param.name); });

// The dialog stands where its template says, from the top-left corner of the owner's client
// area, as long as that keeps it on the screen.
TEST_F(DialogsTest, TheDialogIsPlacedFromTheOwnerAndKeptOnTheScreen) {
  writeProfile("[Tibo]\nstate=3\nposition=500,380,700,520\n");
  ASSERT_EQ(startTibo(), 1);
  const HWND dialog = open(kAbout);
  const sim::SimWindow* shown = sim->backend().window(dialog);
  ASSERT_NE(shown, nullptr);
  EXPECT_GE(shown->windowRect.left, 0);
  EXPECT_GE(shown->windowRect.top, 0);
  EXPECT_LE(shown->clientRect.right, 640);
  EXPECT_LE(shown->clientRect.bottom, 480);
  click(dialog, 1);
  sim->move(sim::WindowRef::instance(1), 20, 30);
  const RECT owner = simWindow(1).clientRect;
  const RECT placed = sim->backend().window(open(kAbout))->clientRect;
  EXPECT_GT(placed.left, owner.left);
  EXPECT_GT(placed.top, owner.top);
  EXPECT_LT(placed.left - owner.left, 100);  // 39 dialog units across
}

// Every text fits inside its control in the system font: nothing of the dialogs is cut off.
class FitTest : public DialogsTest, public ::testing::WithParamInterface<int> {};

TEST_P(FitTest, EveryTextFitsItsControl) {
  start();
  const HWND dialog = open(GetParam());
  sim->call([&] {
    System& system = sim->system();
    const TextFont& font = systemTextFont(system);
    for (const HWND child : childrenOf(system, dialog)) {
      const WindowRecord& control = *findWindow(system, child);
      const UINT code = dialogCode(child);
      if ((control.style & 0x0F) == SS_ICON && (code & DLGC_STATIC)) continue;
      const int width = control.childRect.right - control.childRect.left;
      const int height = control.childRect.bottom - control.childRect.top;
      const auto lines = wrapText(font, control.title, width);
      int widest = 0;
      for (std::string_view line : lines)
        widest = std::max(widest, static_cast<int>(font.width(line)));
      const bool checkBox = (code & DLGC_BUTTON) && (control.style & 0x0F) == BS_AUTOCHECKBOX;
      const int room = checkBox ? width - 14 : width;
      EXPECT_LE(widest, room) << control.title;
      EXPECT_LE(static_cast<int>(lines.size()) * font.height(), height + 1) << control.title;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, FitTest, ::testing::Values(kOptions, kAbout));

// Saved at once: the next tick draws a black cat.
TEST_F(DialogsTest, ABlackCatIsDrawnOnTheNextTickAfterSaving) {
  start();
  const HWND dialog = open(kOptions);
  click(dialog, settings::kBlackBox);
  click(dialog, 1);
  sim->runFor(240);
  const World& world = instance(1).world;
  RECT client;
  sim->call([&] { GetWindowRect(mainWindow(1), &client); });
  const win::POINT origin = {static_cast<std::int16_t>(simWindow(1).clientRect.left),
                             static_cast<std::int16_t>(simWindow(1).clientRect.top)};
  int black = 0, white = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const Pixel p =
          sim->screenPixel(origin.x + world.drawnPos.x + x, origin.y + world.drawnPos.y + y);
      black += p == 0x000000;
      white += p == 0xFFFFFF;
    }
  EXPECT_GT(black, white);
}

}  // namespace
}  // namespace tibo::host::testing
