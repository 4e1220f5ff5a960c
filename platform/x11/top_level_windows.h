// The program's top-level windows on the display: making them, their properties, the events
// the server sends about them, and their placement as the window manager carries it out.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/backend_host.h"
#include "platform/x11/connection.h"
#include "platform/x11/icons.h"
#include "platform/x11/placement.h"
#include "platform/x11/top_level.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class TopLevelWindows {
 public:
  // Each report made to `host` counts one in `reports`.
  TopLevelWindows(const Connection& connection, win::BackendHost& host,
                  const win::ProgramIdentity& program, IconPictures& icons, unsigned long& reports);
  ~TopLevelWindows();
  TopLevelWindows(const TopLevelWindows&) = delete;
  TopLevelWindows& operator=(const TopLevelWindows&) = delete;

  TopLevel* find(win::HWND window) const;
  TopLevel* find(Window id) const;
  std::vector<win::HWND> handles() const;

  bool create(win::NativeWindow& native);
  void destroy(win::HWND handle);
  void destroyAll();
  void setTitle(win::HWND handle, const std::string& title);
  void setMenu(win::HWND handle, const std::vector<win::MenuItem>& items);
  void holdInput(win::HWND popup, bool held);
  // A popup holds the pointer and the keyboard (a menu is open).
  bool inputHeld() const { return held_ != None; }
  void setIcon(TopLevel& window, const win::IconResource* icon);

  // An event about one of the windows, or about one of their own icons; false when it is
  // about none of them.
  bool dispatch(const XEvent& event);
  // Reports the placements that events have changed.
  void refreshPlacements();
  // Whether `event` tells that the screen has changed its size: the screen's size is then
  // updated, and a window left off every monitor is moved where the user can reach it.
  bool screenResized(XEvent& event);

  // Placement requests, carried out by the window manager (`managed`) or else by the windows
  // themselves.
  void hide(TopLevel& window);
  void minimise(TopLevel& window, bool managed);
  void iconifyOurselves(TopLevel& window);
  void maximise(TopLevel& window, bool managed);
  void restore(TopLevel& window, bool managed, bool keepMaximised);
  void mapAs(TopLevel& window, int initialState);
  // A popup shows at once, over every other window, taking the input it holds.
  void showPopup(TopLevel& popup);

 private:
  // A new window's place: the outer rectangle, frame included, and the X window's size.
  struct NewPlace {
    bool placedByUs = false;  // the program asked for a position
    int left = 0;
    int top = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    int width = 0;  // the client area
    int height = 0;
    FrameExtents frame;
  };
  Window makeWindow(int left, int top, int width, int height);
  bool createPopup(win::NativeWindow& native);
  void holdInput(TopLevel& popup, bool held);
  void grab(const TopLevel& popup);
  FrameExtents askFrameExtents(Window id);
  NewPlace placeNewWindow(const TopLevel& window, NewPlace place);
  void describeNewWindow(TopLevel& window, const win::NativeWindow& native, const NewPlace& place);
  void setWindowTitle(Window id, const std::string& title);

  // What an event of each type on a window does (none: nothing).
  using Handler = void (TopLevelWindows::*)(TopLevel& window, const XEvent& event);
  static const std::array<Handler, LASTEvent> kEvents;
  void exposed(TopLevel& window, const XEvent& event);
  void configured(TopLevel& window, const XEvent& event);
  void reparented(TopLevel& window, const XEvent& event);
  void mapped(TopLevel& window, const XEvent& event);
  void unmapped(TopLevel& window, const XEvent& event);
  void propertyChanged(TopLevel& window, const XEvent& event);
  void message(TopLevel& window, const XEvent& event);
  void deliverButton(TopLevel& window, const XEvent& event);
  void deliverKey(TopLevel& window, const XEvent& event);
  void deliverMotion(TopLevel& window, const XEvent& event);
  void destroyed(TopLevel& window, const XEvent& event);
  bool ownIconPressed(const XEvent& event);
  bool frameChanged(const XEvent& event);

  // Reads the window's state into `seen`; false when there is nothing to report yet.
  bool readPlacement(TopLevel& window);
  bool fitFrame(TopLevel& window);
  void keepInReach(TopLevel& window, IconWindow& icon, const std::vector<RECT>& monitors);
  void showOwnIcon(TopLevel& window, bool shown);
  void leaveOwnIcon(TopLevel& window, bool managed);
  void mapOurselves(TopLevel& window);
  void keepPlaceOnRemap(TopLevel& window);
  void requestMaximised(TopLevel& window, bool on);

  const Connection& connection_;
  win::BackendHost& host_;
  const win::ProgramIdentity& program_;
  IconPictures& icons_;
  Window held_ = None;  // the popup that holds the input
  unsigned long& reports_;
  std::vector<std::unique_ptr<TopLevel>> windows_;
  int screenChangeEvent_ = -1;  // RandR's RRScreenChangeNotify, where the server has RandR
};

}  // namespace tibo::x11
