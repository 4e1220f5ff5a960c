// Screen pixels read ahead of need: the program reads back the screen next to where it last
// drew (the cat's save-under follows the cat), so the area round its last drawing is asked for
// with the tick's other questions and its reads then need no round trip.
#pragma once

#include "platform/win.h"
#include "platform/x11/image_buffer.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

// Through shared memory only (nothing is read ahead without it), on the program's connection,
// in a buffer of its own. Where the server can draw into shared memory the read is a copy into
// a pixmap over the buffer, which has no answer of its own: it is done once the answer to any
// later request has come. Otherwise it is a GetImage whose answer comes with a later read of
// the connection.
class ScreenPrefetch {
 public:
  ScreenPrefetch(Display* display, int screen, const PixelFormat& format, bool trySharedMemory);
  ~ScreenPrefetch();
  ScreenPrefetch(const ScreenPrefetch&) = delete;
  ScreenPrefetch& operator=(const ScreenPrefetch&) = delete;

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
  bool waiting() { return current_ && !answered(); }

 private:
  void makeCopyTarget(int screen);
  // Asks for `area` of `source` without waiting; false when it cannot be (no shared memory, an
  // area larger than the buffer).
  bool ask(Drawable source, const win::RECT& area);
  // Both look at what the socket holds when the answer has not come yet.
  bool answered();  // arrived, or refused
  bool arrived() { return answered() && arrived_; }

  Display* display_;
  ImageBuffer buffer_;
  // The pixmap over the start of the buffer that the copy goes into, where the server has it.
  Pixmap copyTarget_ = None;
  GC copyGc_ = nullptr;
  int copyWidth_ = 0;
  // The read asked for.
  unsigned request_ = 0;
  bool out_ = false;
  bool answered_ = false;
  bool arrived_ = false;
  bool byCopy_ = false;
  win::RECT drawn_{};  // drawn since the last question; empty when nothing was
  win::RECT asked_{};
  bool current_ = false;  // nothing drawn since `asked_` was asked for
};

}  // namespace tibo::x11
