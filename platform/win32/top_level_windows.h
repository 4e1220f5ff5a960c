// The program's top-level windows as real windows: made, shown, named, their placement and input
// reported to the core, their pixels kept and painted.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/dib_surface.h"
#include "platform/win32/icons.h"
#include "platform/win32/native.h"

namespace tibo::win32 {

struct TopLevel {
  win::HWND handle = 0;
  HWND native = nullptr;
  bool dialog = false;
  bool disabled = false;
  DibSurface pixels;  // the client area's
  std::vector<win::MenuItem> menu;
  HCURSOR cursor = nullptr;
  std::optional<win::Placement> reported;
  win::RECT lastShownClient{};  // where an iconic window's icon is, and where the cat leaves from
  const win::IconResource* programIcon = nullptr;
  const win::IconResource* shownIcon = nullptr;
};

class TopLevelWindows {
 public:
  // `reports` counts what is reported to the core (the wait ends when it changes);
  // `screenChanged` runs when the screen takes a new size, before the core hears of it.
  TopLevelWindows(HINSTANCE instance, win::BackendHost& host, const win::ProgramIdentity& program,
                  NativeIcons& icons, unsigned long& reports, std::function<void()> screenChanged);
  ~TopLevelWindows();
  TopLevelWindows(const TopLevelWindows&) = delete;
  TopLevelWindows& operator=(const TopLevelWindows&) = delete;

  bool registered() const { return registered_; }
  bool create(win::NativeWindow& window);
  void destroy(win::HWND window);
  void destroyAll();
  void show(win::HWND window, int command);
  void setTitle(win::HWND window, const std::string& title);
  void setMenu(win::HWND window, const std::vector<win::MenuItem>& items);
  void setCursor(win::HWND window, HCURSOR cursor);
  void enable(win::HWND window, bool enabled);
  // The icon the window shows (and its taskbar button): `icon`, or the program's for nullptr.
  void showIcon(TopLevel& window, const win::IconResource* icon);

  TopLevel* find(win::HWND window) const;
  TopLevel* findNative(HWND native) const;
  // Where the window's pixels changed: its next WM_PAINT shows them.
  void invalidate(TopLevel& window, const win::RECT& area);

  // The window procedure's work, by message.
  LRESULT handle(TopLevel& window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void report(TopLevel& window);
  void keepReachable();
  std::optional<win::Placement> placementOf(const TopLevel& window) const;
  void post(TopLevel& window, UINT message, WPARAM wParam, LPARAM lParam);
  void paint(TopLevel& window);
  bool openMenu(TopLevel& window, POINT at);
  bool systemCommand(TopLevel& window, WPARAM command);
  void key(TopLevel& window, UINT message, WPARAM wParam, LPARAM lParam);

  HINSTANCE instance_;
  win::BackendHost& host_;
  const win::ProgramIdentity program_;
  std::wstring className_;
  NativeIcons& icons_;
  unsigned long& reports_;
  std::function<void()> screenChanged_;
  bool registered_ = false;
  std::vector<std::unique_ptr<TopLevel>> windows_;
};

}  // namespace tibo::win32
