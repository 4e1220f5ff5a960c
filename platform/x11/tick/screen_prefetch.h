// Screen pixels read ahead of need: the program reads back the screen next to where it last
// drew (the cat's save-under follows the cat), so the area round its last drawing is asked for
// with the tick's other questions and its reads then need no round trip.
#pragma once

#include "platform/win.h"
#include "platform/x11/screen_transfer.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class ScreenPrefetch {
 public:
  // `link`: the program's drawing, which the screen copy comes after.
  ScreenPrefetch(Display* display, int screen, const PixelFormat& format, bool trySharedMemory,
                 SecondConnection& link);

  // The program drew on the screen there: what was read ahead is out of date, and the next
  // reads are expected round it.
  void damaged(const win::RECT& area);
  // Whether something was drawn since the last question: the next reads are expected round it.
  bool wanted() const { return drawn_.left < drawn_.right && drawn_.top < drawn_.bottom; }
  // Asks for the area round what was drawn since the last question; `screen` bounds it.
  void prefetch(Window root, const win::RECT& screen);
  // Fills `pixels` with `area` from the copy read ahead, when it has come, holds all of
  // `area`, and nothing was drawn since it was asked for; false otherwise.
  bool read(const win::RECT& area, Pixel* pixels, int stride);
  // Whether a copy asked for, still current, has not been answered yet.
  bool waiting() { return current_ && !transfer_.prefetchAnswered(); }

 private:
  ScreenTransfer transfer_;
  win::RECT drawn_{};  // drawn since the last question; empty when nothing was
  win::RECT asked_{};
  bool current_ = false;  // nothing drawn since `asked_` was asked for
};

}  // namespace tibo::x11
