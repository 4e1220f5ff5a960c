// Top-level windows on a live display with openbox: properties, placement reports, icon, menu.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/x11/tests/x11_test_support.h"

namespace tibo::x11 {
namespace {

// Drives top-level windows through the backend on a live display and checks them from two sides:
// what the recording host was told, and what a second client reads from, or does to, the same
// window. Reports come in while the event loop runs, so a test that expects one acts, pumps until
// it has come, and then compares. Every window goes by this one handle, so a test that makes
// several destroys each before the next.
constexpr HWND kWindow = 30;

// One colour throughout, so that a single pixel read back from the server tells which icon is set.
std::vector<std::uint32_t> solidIcon(std::uint32_t argb) {
  return std::vector<std::uint32_t>(32 * 32, argb);
}

// Moves the pointer and clicks through the XTEST extension, as a user would.
void xdotool(const std::string& arguments) {
  // A failed ASSERT leaves only this helper: the failure is recorded, and the calling test goes on
  // to its own wait.
  ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

class Windows : public OnDisplay {
 protected:
  void SetUp() override {
    OnDisplay::SetUp();
    // Set before any window exists, since the tests expect these pixels in the property of a new
    // window.
    link.icon = &programIcon;
  }

  Window create(RECT requested, const char* title = "Tibo",
                win::ChosenBy placedBy = win::ChosenBy::User) {
    win::NativeWindow native;
    native.handle = kWindow;
    native.className = "Tibo";
    native.title = title;
    native.style = win::WS_OVERLAPPEDWINDOW;
    native.requested = requested;
    native.placedBy = placedBy;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(backend->createWindow(native));
    // Copied after the call, so that it holds what the backend filled in, such as the client
    // rectangle that later checks compare with.
    created = native;
    return backend->nativeWindow(kWindow);
  }

  // The report the window settles on: new since `after` reports, of the given size type, and
  // followed by no other for a moment (the window manager changes state and geometry in
  // steps).
  RecordingHost::Placed settledReport(int sizeType, std::size_t after) {
    // The result is not looked at: after a timeout the failure is already recorded, and the last
    // report there is, or an empty one, is returned.
    pumpUntil(*backend, "a report of size type " + std::to_string(sizeType), [&] {
      return link.placements.size() > after && link.placements.back().sizeType == sizeType;
    });
    // Each pass ends at a new report or after 100 ms without one. With 3 reports `seen` is 3; a
    // fourth ends the pass early and, as 4 differs from 3, starts another. The last report is
    // returned whatever its size type, so a late change of state shows up in the caller's checks.
    for (std::size_t seen = 0; seen != link.placements.size();) {
      seen = link.placements.size();
      pumpFor(*backend, 100, [&] { return link.placements.size() != seen; });
    }
    return link.placements.empty() ? RecordingHost::Placed{} : link.placements.back();
  }

  // The pixels are declared before the icons that point into them: members are initialised in this
  // order.
  std::vector<std::uint32_t> programPixels = solidIcon(0xFFFF8000);
  std::vector<std::uint32_t> birdPixels = solidIcon(0xFF0080FF);
  win::IconResource programIcon{"TIBO_ICON", 32, 32, programPixels.data()};
  win::IconResource birdIcon{"BIRD_ICON", 32, 32, birdPixels.data()};
  win::NativeWindow created;
};

TEST_F(Windows, NewWindowCarriesItsNameClassProtocolsAndIcon) {
  const Window id = create(RECT{50, 60, 290, 300});
  ASSERT_NE(id, None);
  EXPECT_EQ(other.text(id, "WM_NAME"), "Tibo");
  EXPECT_EQ(other.text(id, "_NET_WM_NAME"), "Tibo");
  // WM_CLASS holds two strings, each with its terminating null: 4 + 1 + 4 + 1 = 10 bytes. Without
  // the length, the comparison would stop at the first null.
  EXPECT_EQ(other.text(id, "WM_CLASS"), std::string("tibo\0Tibo\0", 10));
  EXPECT_EQ(other.longs(id, "_NET_WM_PID"), std::vector<long>{getpid()});
  EXPECT_EQ(other.longs(id, "WM_PROTOCOLS"),
            std::vector<long>{static_cast<long>(other.atom("WM_DELETE_WINDOW"))});
  const std::vector<long> icon = other.longs(id, "_NET_WM_ICON");
  // The 32 by 32 image, then its copies enlarged to 48, 64 and 128.
  ASSERT_EQ(icon.size(), 2u + 32 * 32 + 2 + 48 * 48 + 2 + 64 * 64 + 2 + 128 * 128);
  // Each image is its width, its height and then its pixels, so the second width is at 2 + 1024 =
  // 1026 and the third at 1026 + 2 + 2304 = 3332.
  EXPECT_EQ(icon[0], 32);
  EXPECT_EQ(icon[2 + 32 * 32], 48);
  EXPECT_EQ(icon[2 + 32 * 32 + 2 + 48 * 48], 64);
  EXPECT_EQ(static_cast<std::uint32_t>(icon[2]), 0xFFFF8000u);  // Xlib sign-extends format 32

  backend->setTitle(kWindow, "Tibo 2");
  // The two clients have separate connections, between which the server keeps no order: without
  // this round trip the other client could read the old title.
  XSync(backend->display(), False);
  EXPECT_EQ(other.text(id, "WM_NAME"), "Tibo 2");
  EXPECT_EQ(other.text(id, "_NET_WM_NAME"), "Tibo 2");
}

// Window managers keep a user's placement as it stands and may place a program's default by
// their own rules; a position left to the window system is not hinted at all.
TEST_F(Windows, NormalHintsTellWhoseChoiceThePlacementIs) {
  constexpr std::int16_t kAny = win::CW_USEDEFAULT;
  struct Case {
    const char* what;
    RECT requested;
    win::ChosenBy placedBy;
    long flags;  // of USPosition, USSize, PPosition and PSize
  };
  // The last case still has a real size: its right and bottom edges lie 240 beyond the marker, so
  // the size is hinted although the position is not.
  const Case cases[] = {
      {"restored from the profile", {50, 60, 290, 300}, win::ChosenBy::User, USPosition | USSize},
      {"the first start's default", {10, 100, 250, 350}, win::ChosenBy::Program, PPosition | PSize},
      {"placed by the window system",
       {kAny, kAny, kAny + 240, kAny + 240},
       win::ChosenBy::Program,
       PSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Window id = create(c.requested, "Tibo", c.placedBy);
    XSync(backend->display(), False);
    const std::vector<long> hints = other.longs(id, "WM_NORMAL_HINTS");
    ASSERT_GE(hints.size(), 5u) << "flags, x, y, width, height";
    // Masked to the four flags that tell whose choice it is; other hints may be set without
    // failing the test.
    EXPECT_EQ(hints[0] & (USPosition | USSize | PPosition | PSize), c.flags);
    if (c.flags & (USPosition | PPosition)) {
      EXPECT_EQ(hints[1], c.requested.left);
      EXPECT_EQ(hints[2], c.requested.top);
    }
    backend->destroyWindow(kWindow);
  }
}

TEST_F(Windows, ShowingReportsTheRequestedOuterRectangleWithTheFrame) {
  create(RECT{50, 60, 290, 300});
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  // Counted from 0, so a report that came during showWindow itself is accepted too.
  const RecordingHost::Placed shown = settledReport(0, 0);
  EXPECT_EQ(shown.window, kWindow);
  EXPECT_EQ(shown.windowRect, (RECT{50, 60, 290, 300}));
  // openbox's frame: a title bar above, thin borders elsewhere.
  EXPECT_GT(shown.clientRect.top, shown.windowRect.top);
  EXPECT_GE(shown.clientRect.left, shown.windowRect.left);
  EXPECT_LE(shown.clientRect.right, shown.windowRect.right);
  EXPECT_EQ(shown.clientRect, created.clientRect);  // the frame was known before the first map
}

TEST_F(Windows, MovesIconifyingMaximisingAndRestoringReportTheirSizeTypes) {
  const Window id = create(RECT{50, 60, 290, 300});
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  const RecordingHost::Placed shown = settledReport(0, 0);

  // The user drags it elsewhere: a report of size type 0 at the new place.
  std::size_t mark = link.placements.size();
  // The window manager gets this as a request to configure the window and carries it out itself.
  XMoveWindow(other.display(), id, 150, 100);
  XSync(other.display(), False);
  // Waits for the new position and not just for size type 0, which a report from the old place
  // would have as well.
  ASSERT_TRUE(pumpUntil(*backend, "a report of the window at its new place", [&] {
    return link.placements.size() > mark && link.placements.back().windowRect.left == 150;
  }));
  const RecordingHost::Placed moved = link.placements.back();
  EXPECT_EQ(moved.sizeType, 0);
  // The size is kept: 150 + 240 = 390 and 100 + 240 = 340.
  EXPECT_EQ(moved.windowRect, (RECT{150, 100, 390, 340}));

  // Iconified: a 32 by 32 icon at the top-left corner of the last client area.
  mark = link.placements.size();
  // The mark is taken before the command, here and below, so that reports made during the call
  // count as new.
  backend->showWindow(kWindow, win::SW_MINIMIZE);
  const RecordingHost::Placed icon = settledReport(1, mark);
  // The sums are computed as int, and braces do not allow narrowing them to the rectangle's 16-bit
  // fields without the casts.
  const RECT expectedIcon{moved.clientRect.left, moved.clientRect.top,
                          static_cast<std::int16_t>(moved.clientRect.left + 32),
                          static_cast<std::int16_t>(moved.clientRect.top + 32)};
  EXPECT_EQ(icon.clientRect, expectedIcon);
  EXPECT_EQ(icon.windowRect, expectedIcon);

  mark = link.placements.size();
  backend->showWindow(kWindow, win::SW_RESTORE);
  // Back to where the window was dragged, not to where it was created.
  EXPECT_EQ(settledReport(0, mark).windowRect, moved.windowRect);

  mark = link.placements.size();
  backend->showWindow(kWindow, win::SW_SHOWMAXIMIZED);
  const RecordingHost::Placed maximised = settledReport(2, mark);
  EXPECT_GT(maximised.clientRect.right - maximised.clientRect.left,
            shown.clientRect.right - shown.clientRect.left);

  mark = link.placements.size();
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  EXPECT_EQ(settledReport(0, mark).windowRect, moved.windowRect);
  // Shown for the first time once, with the first report.
  EXPECT_EQ(link.shown, std::vector<HWND>{kWindow});
}

TEST_F(Windows, StartingMinimisedOrMaximisedReportsThatStateFirst) {
  struct Case {
    int command;
    int sizeType;
  };
  for (const Case c : {Case{win::SW_SHOWMINIMIZED, 1}, Case{win::SW_SHOWMAXIMIZED, 2}}) {
    // Emptied on each pass, so that front() below is the first report of this window and not of
    // the one before.
    link.placements.clear();
    create(RECT{40, 40, 280, 280});
    backend->showWindow(kWindow, c.command);
    settledReport(c.sizeType, 0);
    ASSERT_FALSE(link.placements.empty()) << c.command;
    // The first report counts here, not the settled one: a normal placement reported on the way
    // would fail the test.
    EXPECT_EQ(link.placements.front().sizeType, c.sizeType) << c.command;
    if (c.sizeType == 1) {
      // Never shown normally, the window has its icon at the corner of the client area worked out
      // at creation.
      EXPECT_EQ(link.placements.front().clientRect.left, created.clientRect.left);
    }
    backend->destroyWindow(kWindow);
  }
}

TEST_F(Windows, IconifiedWindowShowsTheDrawnIconUntilRestored) {
  const Window id = create(RECT{50, 60, 290, 300});
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  backend->showWindow(kWindow, win::SW_MINIMIZE);
  settledReport(1, 0);

  backend->drawIcon(kWindow, 2, 2, birdIcon);
  XSync(backend->display(), False);
  // Element 2 is the first pixel, after width and height. If the property is missing, at() throws,
  // which fails the test instead of reading past the end.
  EXPECT_EQ(static_cast<std::uint32_t>(other.longs(id, "_NET_WM_ICON").at(2)), 0xFF0080FFu);
  XWMHints* hints = XGetWMHints(other.display(), id);
  ASSERT_TRUE(hints);
  EXPECT_TRUE(hints->flags & IconPixmapHint);
  XFree(hints);

  const std::size_t mark = link.placements.size();
  backend->showWindow(kWindow, win::SW_RESTORE);
  settledReport(0, mark);
  XSync(backend->display(), False);
  EXPECT_EQ(static_cast<std::uint32_t>(other.longs(id, "_NET_WM_ICON").at(2)), 0xFFFF8000u);
}

TEST_F(Windows, CloseButtonPostsTheCloseCommand) {
  const Window id = create(RECT{50, 60, 290, 300});
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  XEvent close{};  // what the window manager sends when the user clicks its close button
  close.xclient.type = ClientMessage;
  close.xclient.window = id;
  close.xclient.message_type = other.atom("WM_PROTOCOLS");
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(other.atom("WM_DELETE_WINDOW"));
  // With an empty event mask the server delivers the event to the client that created the window,
  // which is the backend.
  XSendEvent(other.display(), id, False, NoEventMask, &close);
  XSync(other.display(), False);
  ASSERT_TRUE(pumpUntil(*backend, "the close command", [&] { return !link.posts.empty(); }));
  EXPECT_EQ(link.posts.front().window, kWindow);
  EXPECT_EQ(link.posts.front().message, win::WM_SYSCOMMAND);
  EXPECT_EQ(link.posts.front().wParam, win::SC_CLOSE);
}

// The right button over a window with a system menu asks the core for that menu where the
// pointer is (the core shows it); its release goes nowhere.
TEST_F(Windows, RightClickAsksForTheSystemMenuAtThePointer) {
  create(RECT{50, 60, 290, 300});
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  backend->setMenu(kWindow,
                   {{0, "", true}, {16, "options ..", false}, {32, "about Tibo ..", false}});
  const RECT client = settledReport(0, 0).clientRect;
  const int x = client.left + 20;
  const int y = client.top + 20;
  // Drops what was posted while the window was set up, so that the count below is of this click
  // alone.
  link.posts.clear();

  xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3");
  ASSERT_TRUE(pumpUntil(*backend, "the menu asked for", [&] { return !link.posts.empty(); }));
  // Ends early if a second post comes, which the count then catches.
  pumpFor(*backend, 300, [&] { return link.posts.size() > 1; });  // the release posts nothing
  ASSERT_EQ(link.posts.size(), 1u);
  EXPECT_EQ(link.posts.front().window, kWindow);
  EXPECT_EQ(link.posts.front().message, win::WM_SYSCOMMAND);
  EXPECT_EQ(link.posts.front().wParam, win::SC_MOUSEMENU);
  // The position is in screen coordinates, as given to the pointer, unlike that of a left click,
  // which is relative to the client area.
  EXPECT_EQ(link.posts.front().lParam,
            win::MAKELPARAM(static_cast<win::WORD>(x), static_cast<win::WORD>(y)));
}

TEST_F(Windows, ClicksAndKeysReachTheWindowAsMessages) {
  const Window id = create(RECT{50, 60, 290, 300});
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  const RECT client = settledReport(0, 0).clientRect;
  other.activate(id);
  // Keys go to the window with the focus, so the key must not be sent before the activation has
  // taken effect.
  ASSERT_TRUE(pumpUntil(*backend, "the window to become active, so that it has the keys",
                        [&] { return backend->activeWindow() == kWindow; }));
  xdotool("mousemove " + std::to_string(client.left + 12) + " " + std::to_string(client.top + 34) +
          " click 1 key a");
  // Must hold before the loop, which indexes the first four posts.
  ASSERT_TRUE(pumpUntil(*backend, "the messages of a click and a key",
                        [&] { return link.posts.size() >= 4; }));
  const std::vector<UINT> expected{win::WM_LBUTTONDOWN, win::WM_LBUTTONUP, win::WM_KEYDOWN,
                                   win::WM_KEYUP};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(link.posts[i].window, kWindow);
    EXPECT_EQ(link.posts[i].message, expected[i]) << i;
  }
  EXPECT_EQ(link.posts[0].lParam, win::MAKELPARAM(12, 34));  // client coordinates
  // The key's code is the capital letter, although no Shift was held.
  EXPECT_EQ(link.posts[2].wParam, 'A');
}

TEST_F(Windows, WindowDestroyedBySomeoneElseIsReportedGone) {
  const Window id = create(RECT{50, 60, 290, 300});
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  // X lets one client destroy another's window, so the backend learns of it only from the event.
  XDestroyWindow(other.display(), id);
  XSync(other.display(), False);
  ASSERT_TRUE(pumpUntil(*backend, "the report that the window is gone",
                        [&] { return !link.gone.empty(); }));
  EXPECT_EQ(link.gone, std::vector<HWND>{kWindow});
  EXPECT_EQ(backend->nativeWindow(kWindow), static_cast<Window>(None));
  // A request naming the destroyed window would raise BadWindow, on which Xlib's default handler
  // ends the program.
  backend->showWindow(kWindow, win::SW_MINIMIZE);  // a stale handle is harmless
  backend->setTitle(kWindow, "gone");
}

}  // namespace
}  // namespace tibo::x11
