// The record of one of the program's top-level X windows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/backend_types.h"
#include "platform/x11/icon_window.h"
#include "platform/x11/placement.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

struct TopLevel {
  HWND handle = 0;
  Window id = None;
  DWORD style = 0;
  std::string title;  // as the window manager shows it
  int width = 1;      // the X window's size
  int height = 1;
  ObservedPlacement seen;
  bool reparented = false;
  Window frame = None;  // the window manager's outermost frame round it, watched for changes
  // The window's area in root coordinates, as the window manager last said (a synthetic
  // ConfigureNotify) or as read after a real one while the window showed. A window manager says so
  // after a move and never during its animations, which move the frame without telling; after a
  // resize, which may move the window too, it may say nothing.
  bool toldPosition = false;
  RECT told;
  RECT lastShownClient;  // root coordinates; where the icon sits while iconified
  std::optional<Placement> reported;
  bool dirty = false;     // placement to be read again from the server
  bool withdrawn = true;  // never shown, or hidden
  // Without a window manager the backend iconifies and maximises by itself; iconified, the
  // window shows the program's own icon window (also where a window manager ignores iconify).
  bool ownIconic = false;
  std::unique_ptr<IconWindow> ownIcon;
  bool ownMaximised = false;
  RECT normalClient;  // without a window manager: where a window maximised by itself was before
  // The outer size asked for, until the window first shows with its real frame (a window
  // manager may not say beforehand what frame it puts round it).
  struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
  };
  std::optional<Size> outerWanted;
  DWORD fitUntil = 0;  // how long the frame is watched after the window first shows
  // The frame the window was last sized for, the size asked for then and the request's serial
  // while no answer has come (0 when none is awaited).
  std::optional<FrameExtents> fittedTo;
  Size fitAsked;
  unsigned long fitSerial = 0;
  unsigned long configuredSerial = 0;  // of the last ConfigureNotify
  bool hasMenu = false;                // the right button asks for its system menu
  bool popup = false;                  // a popup of the program's own (a menu), not managed
  const win::IconResource* programIcon = nullptr;
  bool dialog = false;  // one of the program's dialogs, transient for `owner`
  Window owner = None;
  bool disabled = false;  // the owner of a modal dialog: the user's input does not reach it
  const win::IconResource* shownIcon = nullptr;
};

}  // namespace tibo::x11
