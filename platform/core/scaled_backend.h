// A window system shown at a whole-number scale S: the program works in its own pixels on a
// screen S times smaller each way, and each of its pixels shows as an S by S block.
//
// It stands between the core and any backend: pictures are enlarged by nearest neighbour on their
// way out, the pointer and the backend's rectangles divided on their way in (ScaledHost carries
// the reports), so that the program's sizes, speeds and timings are the same at every scale.
// Text is the exception: the core draws it at the screen's density (writeFinePixels).
#pragma once

#include <vector>

#include "platform/core/backend.h"
#include "platform/core/enlarged_pictures.h"
#include "platform/core/scaled_host.h"

namespace tibo::win {

class ScaledBackend final : public Backend {
 public:
  // `screen` reports through `reports`, whose scale this sets.
  ScaledBackend(Backend& screen, ScaledHost& reports, int scale);

  int scale() const { return scale_; }

  HINSTANCE previousInstance(Task& task) override { return screen_.previousInstance(task); }
  void instanceEnded(Task& task) override { screen_.instanceEnded(task); }
  void publishInstanceData(Task& task, const void* data, int count) override {
    screen_.publishInstanceData(task, data, count);
  }
  int readInstanceData(HINSTANCE other, void* data, int count) override {
    return screen_.readInstanceData(other, data, count);
  }

  int screenWidth() override { return screen_.screenWidth() / scale_; }
  int screenHeight() override { return screen_.screenHeight() / scale_; }
  int pixelScale() override { return scale_; }
  int desktopScale() override { return screen_.desktopScale(); }
  int colourCount() override { return screen_.colourCount(); }
  Pixel nearestColour(Pixel wanted) override { return screen_.nearestColour(wanted); }

  void writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) override;
  void readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) override;
  void fillPixels(HWND target, const RECT& area, Pixel colour) override;
  void writeFinePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) override;
  void drawIcon(HWND target, int x, int y, const IconResource& icon) override;
  void paintDesktop(const RECT& area) override;

  bool createWindow(NativeWindow& window) override;
  void destroyWindow(HWND window) override { screen_.destroyWindow(window); }
  void showWindow(HWND window, int command) override { screen_.showWindow(window, command); }
  void setTitle(HWND window, const std::string& title) override { screen_.setTitle(window, title); }
  void setMenu(HWND window, const std::vector<MenuItem>& items) override {
    screen_.setMenu(window, items);
  }
  void holdInput(HWND popup, bool held) override { screen_.holdInput(popup, held); }
  // The backend's font is at its own pixels: at a larger scale the core draws text in its own at
  // the screen's density.
  BitmapFont menuFont() override { return scale_ == 1 ? screen_.menuFont() : BitmapFont{}; }
  void setCursor(HWND window, const CursorResource* cursor) override;
  void enableWindow(HWND window, bool enabled) override { screen_.enableWindow(window, enabled); }
  HWND activeWindow() override { return screen_.activeWindow(); }
  bool foreignActiveWindow(RECT* outer) override;
  POINT cursorPos() override;
  bool pointerRests(DWORD until) override { return screen_.pointerRests(until); }
  DWORD pointerMovedAt() override { return screen_.pointerMovedAt(); }
  std::string clipboardText() override { return screen_.clipboardText(); }
  int nativeMessageBox(HWND owner, const std::string& text, const std::string& caption,
                       UINT type) override {
    return screen_.nativeMessageBox(owner, text, caption, type);
  }
  DWORD now() override { return screen_.now(); }
  DWORD calendarSeconds() override { return screen_.calendarSeconds(); }
  void wait(Task& task, DWORD deadline) override { screen_.wait(task, deadline); }
  bool acquireTimer() override { return screen_.acquireTimer(); }
  void releaseTimer() override { screen_.releaseTimer(); }

 private:
  Backend& screen_;
  int scale_;
  EnlargedPictures pictures_;
  std::vector<Pixel> scratch_;  // enlarged rows; grows and stays, as the core's scratch does
};

}  // namespace tibo::win
