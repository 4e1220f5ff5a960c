// The message loop of a window that runs on its own (the popup menu, the message box).
#include "platform/core/controls.h"

namespace tibo::win {

void runOwnLoop(const std::function<bool()>& open) {
  while (open()) {
    MSG msg;
    if (!GetMessage(&msg, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace tibo::win
