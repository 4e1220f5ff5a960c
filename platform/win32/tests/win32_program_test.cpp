// Tibo on Windows as a user runs it, under Wine on an X display of the test's own (on_xvfb.sh):
// its window, its timer, the cat chasing a pointer that xdotool moves (read back from the
// program's own pixels, never from the screen), the desktop cat in its click-through layered
// window, the Options dialog and the profile, and the instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/os.h"
#include "platform/win32/tests/program_driver.h"

#include <windows.h>

namespace tibo::win32::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitSeconds = 60;

// Runs `done` every 20 ms, handling this thread's messages meanwhile, until it holds.
bool waitFor(const std::function<bool()>& done, int seconds = kWaitSeconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (done()) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A Linux program started from under Wine (Wine runs an ELF file as a Unix process).
void runUnix(const std::string& command) {
  std::wstring line(command.begin(), command.end());
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &start, &process))
      << command;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

POINT cursor() {
  POINT at{};
  GetCursorPos(&at);
  return at;
}

// The pointer moved as a mouse moves it, and seen there by Windows.
void movePointer(int x, int y) {
  runUnix("/usr/bin/xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
  ASSERT_TRUE(waitFor([&] { return cursor().x == x && cursor().y == y; }))
      << "the pointer at " << x << "," << y;
}

// What a window shows as it keeps it (PrintWindow: the window paints it into our bitmap).
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

Picture printed(HWND window) {
  Picture picture;
  RECT client{};
  GetClientRect(window, &client);
  picture.width = client.right;
  picture.height = client.bottom;
  if (picture.width <= 0 || picture.height <= 0) return picture;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ before = SelectObject(dc, bitmap);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  picture.argb.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height);
  SelectObject(dc, before);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return picture;
}

// The middle of what is not the background (the commonest colour): where the cat is.
std::optional<POINT> catIn(const Picture& picture) {
  std::map<std::uint32_t, int> counts;
  for (const std::uint32_t p : picture.argb) ++counts[p & 0xFFFFFF];
  if (counts.empty()) return std::nullopt;
  const std::uint32_t background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->first;
  long sumX = 0, sumY = 0, count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if ((picture.at(x, y) & 0xFFFFFF) != background) {
        sumX += x;
        sumY += y;
        ++count;
      }
  if (count < 20) return std::nullopt;
  return POINT{static_cast<LONG>(sumX / count), static_cast<LONG>(sumY / count)};
}

double distance(POINT a, POINT b) { return std::hypot(a.x - b.x, a.y - b.y); }

HWND mainWindow() { return FindWindowW(L"Tibo", L"Tibo"); }
HWND desktopLayer() { return FindWindowW(L"TiboDesktopLayer", nullptr); }

std::string readFile(const std::string& path) {
  std::ifstream in(os::pathFromUtf8(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A window of the test's own, under the cat, that counts the clicks it gets.
struct ClickTarget {
  static inline std::vector<POINT> clicks;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN)
      clicks.push_back(
          POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    return DefWindowProcW(window, message, wParam, lParam);
  }
  explicit ClickTarget(RECT area) {
    clicks.clear();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"TiboTestTarget";
    RegisterClassW(&windowClass);
    // Not activated: the cat would go for the active window's edge to sharpen its claws.
    window = CreateWindowExW(WS_EX_NOACTIVATE, L"TiboTestTarget", L"Under the cat", WS_POPUP,
                             area.left, area.top, area.right - area.left, area.bottom - area.top,
                             nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
  }
  ~ClickTarget() { DestroyWindow(window); }
  HWND window;
};

// The program in this process, started with no profile, as a user starts it the first time.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path profile = os::pathFromUtf8(profilePath());
    std::error_code ignored;
    fs::remove_all(profile.parent_path(), ignored);
    if (const char* text = profileText()) {
      fs::create_directories(profile.parent_path());
      std::ofstream(profile) << text;
    }
    program_ = std::make_unique<ProgramThread>();
    ASSERT_TRUE(waitFor([] { return mainWindow() != nullptr; })) << "a window titled Tibo";
    main_ = mainWindow();
  }
  // What the profile says at the start; none by default.
  virtual const char* profileText() const { return nullptr; }
  // Closed as its close button closes it, the program ends with status 0.
  void TearDown() override { EXPECT_EQ(close(), 0); }
  int close() {
    if (IsWindow(main_)) PostMessageW(main_, WM_CLOSE, 0, 0);
    return program_->join();
  }

  // The cat out on the desktop: the layered window shown, round the cat.
  void catOut() {
    ASSERT_TRUE(waitFor([&] { return IsIconic(main_) && IsWindowVisible(desktopLayer()); }))
        << "the window minimised and the cat out";
  }
  RECT layerRect() {
    RECT r{};
    GetWindowRect(desktopLayer(), &r);
    return r;
  }
  POINT layerMiddle() {
    const RECT r = layerRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  std::unique_ptr<ProgramThread> program_;
  HWND main_ = nullptr;
};

// Started with no profile, the window minimises to let the cat out: a layered, topmost,
// click-through tool window round the cat, which runs to the pointer.
TEST_F(Program, WithoutAProfileTheCatRunsOutAndChasesThePointerOnTheDesktop) {
  catOut();
  const LONG_PTR extended = GetWindowLongPtrW(desktopLayer(), GWL_EXSTYLE);
  for (const LONG_PTR bit : std::initializer_list<LONG_PTR>{WS_EX_LAYERED, WS_EX_TRANSPARENT,
                                                            WS_EX_TOPMOST, WS_EX_TOOLWINDOW})
    EXPECT_EQ(extended & bit, bit) << std::hex << bit;
  // Wine passes clicks through a layered window whatever its style says: what Windows asks of
  // the window is checked too.
  EXPECT_EQ(SendMessageW(desktopLayer(), WM_NCHITTEST, 0, MAKELPARAM(1, 1)), HTTRANSPARENT);
  for (const POINT target : {POINT{500, 300}, POINT{150, 420}}) {
    movePointer(target.x, target.y);
    EXPECT_TRUE(waitFor([&] { return distance(layerMiddle(), target) < 40; }))
        << "the cat at " << target.x << "," << target.y << ", not " << layerMiddle().x << ","
        << layerMiddle().y;
  }
  // Its pixels, as the window holds them: the cat opaque, everything round it clear.
  const Picture cat = printed(desktopLayer());
  int opaque = 0, clear = 0;
  for (const std::uint32_t p : cat.argb) {
    if ((p >> 24) == 0xFF) ++opaque;
    if (p == 0) ++clear;
  }
  EXPECT_GT(opaque, 60);
  EXPECT_EQ(opaque + clear, static_cast<int>(cat.argb.size()));
}

// Started minimised with a cat that never wanders off: it stays where it came to the pointer.
class SteadyCat : public Program {
 protected:
  const char* profileText() const override { return "[Tibo]\nstate=1\nspleen=0\n"; }
};

// A click on the cat goes to the window under it; restored, the window calls the cat back in,
// and it chases the pointer there.
TEST_F(SteadyCat, ClicksGoThroughTheDesktopCatAndTheRestoredWindowCallsItBack) {
  catOut();
  const ClickTarget under(RECT{300, 150, 700, 450});
  movePointer(480, 300);
  ASSERT_TRUE(waitFor([&] { return distance(layerMiddle(), POINT{480, 300}) < 40; }));
  waitFor([] { return false; }, 2);  // it settles where it sits
  const Picture cat = printed(desktopLayer());
  const RECT placed = layerRect();
  POINT onCat{-1, -1};
  for (int y = 0; y < cat.height && onCat.x < 0; ++y)
    for (int x = 0; x < cat.width; ++x)
      if ((cat.at(x, y) >> 24) == 0xFF && x > 2 && y > 2) {
        onCat = POINT{placed.left + x, placed.top + y};
        break;
      }
  ASSERT_GE(onCat.x, 0) << "an opaque pixel of the cat";
  runUnix("/usr/bin/xdotool mousemove " + std::to_string(onCat.x) + " " + std::to_string(onCat.y) +
          " click 1");
  EXPECT_TRUE(waitFor([] { return !ClickTarget::clicks.empty(); }, 10))
      << "the click at " << onCat.x << "," << onCat.y << " on the window under the cat";

  PostMessageW(main_, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(waitFor([&] { return !IsIconic(main_) && !IsWindowVisible(desktopLayer()); }))
      << "the window restored and the cat back in";
  RECT client{};
  GetClientRect(main_, &client);
  POINT corner{client.right - 30, client.bottom - 30};
  ClientToScreen(main_, &corner);
  movePointer(corner.x, corner.y);
  const POINT inside{client.right - 30, client.bottom - 30};
  EXPECT_TRUE(waitFor([&] {
    const std::optional<POINT> at = catIn(printed(main_));
    return at && distance(*at, inside) < 40;
  })) << "the cat in its window at the pointer";
  // Closing writes how the window was left: normal.
  EXPECT_EQ(close(), 0);
  EXPECT_NE(readFile(profilePath()).find("state=3"), std::string::npos) << readFile(profilePath());
}

// Options: the values typed in and saved go to %APPDATA%\Tibo\tibo.ini.
TEST_F(Program, OptionsSavesToTheProfileInAppData) {
  PostMessageW(main_, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(waitFor([&] { return !IsIconic(main_); }));
  PostMessageW(main_, WM_SYSCOMMAND, 16, 0);  // the menu's "options .."
  HWND dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    dialog = nullptr;
    EnumWindows(
        [](HWND window, LPARAM found) {
          wchar_t name[32] = {};
          GetClassNameW(window, name, 32);
          DWORD process = 0;
          GetWindowThreadProcessId(window, &process);
          if (window != mainWindow() && IsWindowVisible(window) && std::wstring(name) == L"Tibo" &&
              process == GetCurrentProcessId())
            *reinterpret_cast<HWND*>(found) = window;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialog));
    return dialog != nullptr;
  })) << "the Options dialog";
  // Its template is 96 by 108 dialog units: the spleen field at (68, 24) 24 by 12, "save" at
  // (4, 88) 48 by 14.
  RECT client{};
  GetClientRect(dialog, &client);
  const auto at = [&](int x, int y) {
    POINT p{x * client.right / 96, y * client.bottom / 108};
    ClientToScreen(dialog, &p);
    return p;
  };
  const POINT field = at(80, 30);
  const POINT save = at(28, 95);
  runUnix("/usr/bin/xdotool mousemove " + std::to_string(field.x) + " " + std::to_string(field.y) +
          " click 1 key End shift+Home type 42");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  runUnix("/usr/bin/xdotool mousemove " + std::to_string(save.x) + " " + std::to_string(save.y) +
          " click 1");
  EXPECT_TRUE(waitFor([] {
    return readFile(profilePath()).find("spleen=42") != std::string::npos;
  })) << readFile(profilePath());
  EXPECT_TRUE(waitFor([&] { return !IsWindow(dialog); })) << "the dialog closed";
}

// A position saved with other monitors: the window comes up with its title bar on a monitor.
TEST(Placement, ASavedPositionOffEveryMonitorComesUpOnOne) {
  for (const std::string saved : {"2000,100,2300,400", "-500,-500,-100,-100"}) {
    const fs::path profile = os::pathFromUtf8(profilePath());
    std::error_code ignored;
    fs::remove_all(profile.parent_path(), ignored);
    fs::create_directories(profile.parent_path());
    std::ofstream(profile) << "[Tibo]\nstate=3\nspleen=0\nposition=" << saved << "\n";
    ProgramThread program;
    EXPECT_TRUE(waitFor([] { return mainWindow() && IsWindowVisible(mainWindow()); })) << saved;
    const HWND window = mainWindow();
    RECT outer{};
    GetWindowRect(window, &outer);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    const RECT titleBar{outer.left, outer.top, outer.right, client.y};
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.join(), 0) << saved;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const bool onOne =
        GetMonitorInfoW(MonitorFromRect(&titleBar, MONITOR_DEFAULTTONULL), &monitor) &&
        titleBar.top >= monitor.rcMonitor.top && titleBar.bottom <= monitor.rcMonitor.bottom &&
        std::min(titleBar.right, monitor.rcMonitor.right) -
                std::max(titleBar.left, monitor.rcMonitor.left) >=
            std::min<LONG>(titleBar.right - titleBar.left, 48);
    EXPECT_TRUE(onOne) << saved << ": title bar at " << titleBar.left << "," << titleBar.top
                       << " to " << titleBar.right << "," << titleBar.bottom;
  }
}

// The program's 120 ms timer ticks 120 ms apart: not 109 or 125, as Windows' default 15.6 ms
// granularity would make them.
TEST(Timer, TicksAre120MillisecondsApart) {
  const std::vector<unsigned> ticks = timerTicks(11, 120);
  ASSERT_EQ(ticks.size(), 11u);
  std::vector<unsigned> gaps;
  for (std::size_t i = 1; i < ticks.size(); ++i) gaps.push_back(ticks[i] - ticks[i - 1]);
  std::sort(gaps.begin(), gaps.end());
  const unsigned median = gaps[gaps.size() / 2];
  EXPECT_GE(median, 118u);
  EXPECT_LE(median, 122u);
}

// A tibo.exe started as Explorer starts it.
struct Started {
  PROCESS_INFORMATION process{};
  bool started = false;
  Started() {
    // The program's path as Wine names it: the Unix root is drive Z.
    std::wstring line = L"\"Z:";
    for (const char c : std::string(TIBO_WINDOWS_PROGRAM)) line.push_back(c == '/' ? L'\\' : c);
    line += L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &start, &process) != 0;
  }
  ~Started() {
    if (!started) return;
    TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // Its visible top-level window titled `title`, or null.
  HWND window(const std::wstring& title) const {
    struct Search {
      DWORD process;
      std::wstring title;
      HWND found = nullptr;
    } search{process.dwProcessId, title};
    EnumWindows(
        [](HWND w, LPARAM data) {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          GetWindowThreadProcessId(w, &owner);
          wchar_t text[64] = {};
          GetWindowTextW(w, text, 64);
          if (owner == s->process && IsWindowVisible(w) && s->title == text) s->found = w;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  // Its exit status once it has ended, or -1.
  int ended(int seconds) const {
    if (WaitForSingleObject(process.hProcess, seconds * 1000) != WAIT_OBJECT_0) return -1;
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
  }
};

// A static text of `window`'s, as a message box shows its text.
bool showsText(HWND window, const std::wstring& wanted) {
  struct Search {
    std::wstring wanted;
    bool found = false;
  } search{wanted};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t text[128] = {};
        GetWindowTextW(child, text, 128);
        if (s->wanted == text) s->found = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Each later tibo.exe is "Tibo 2", "Tibo 3", ...; the seventeenth finds no timer left and says
// so; closed, each ends with status 0.
TEST(Instances, LaterOnesAreNumberedAndTheSeventeenthHasEnough) {
  std::error_code ignored;
  fs::remove_all(os::pathFromUtf8(profilePath()).parent_path(), ignored);
  std::vector<std::unique_ptr<Started>> running;
  for (int ordinal = 1; ordinal <= 16; ++ordinal) {
    running.push_back(std::make_unique<Started>());
    ASSERT_TRUE(running.back()->started);
    const std::wstring title = ordinal == 1 ? L"Tibo" : L"Tibo " + std::to_wstring(ordinal);
    ASSERT_TRUE(waitFor([&] { return running.back()->window(title) != nullptr; }))
        << "instance " << ordinal << " titled as it should be";
  }
  const Started seventeenth;
  HWND box = nullptr;
  EXPECT_TRUE(waitFor([&] {
    box = seventeenth.window(L"Tibo says");
    return box && showsText(box, L"You have enough Tibos now!");
  })) << "the seventeenth's message";
  if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_NE(seventeenth.ended(kWaitSeconds), -1) << "the seventeenth ended after its message";
  for (int i = static_cast<int>(running.size()) - 1; i >= 0; --i) {
    const std::wstring title = i == 0 ? L"Tibo" : L"Tibo " + std::to_wstring(i + 1);
    PostMessageW(running[static_cast<std::size_t>(i)]->window(title), WM_CLOSE, 0, 0);
    EXPECT_EQ(running[static_cast<std::size_t>(i)]->ended(kWaitSeconds), 0) << title.size();
  }
}

}  // namespace
}  // namespace tibo::win32::testing
