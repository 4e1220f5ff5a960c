// The pointer question sent ahead through xcb, its answer taken when it has come.
#include "platform/x11/tick/pointer_prefetch.h"

#include <cstdlib>

namespace tibo::x11 {

// Keeps at most one pointer query in flight: it is sent ahead, looked for without waiting, and
// finally taken, which makes room for the next. A sequence number means something only on its own
// connection, so the two are remembered together.
PointerPrefetch::PointerPrefetch(Display* display, Window root, xcb_connection_t* second)
    : display_(display), connection_(xcbOf(display)), second_(second), root_(root) {}

PointerPrefetch::~PointerPrefetch() {
  // Lets xcb free the reply when it comes, as nobody will collect it.
  if (out_ && !answered_) xcb_discard_reply(asked_, sequence_);
}

void PointerPrefetch::prefetch(win::DWORD now, Route route) {
  if (out_) return;
  asked_ = route == Route::SecondConnection && second_ ? second_ : connection_;
  sequence_ = xcb_query_pointer(asked_, static_cast<xcb_window_t>(root_)).sequence;
  // Without a second connection this is false, as `asked_` is then the main one and `second_` is
  // null.
  unsent_ = asked_ == second_;
  sentAt_ = now;
  out_ = true;
  answered_ = false;
  answer_.reset();
}

void PointerPrefetch::sendOnSecond() {
  if (!unsent_) return;
  xcb_flush(second_);
  unsent_ = false;
}

// Takes ownership of `reply`; null, a refused question, counts as answered but leaves no position.
void PointerPrefetch::keep(xcb_query_pointer_reply_t* reply) {
  answered_ = true;
  if (reply) answer_ = RootPoint{reply->root_x, reply->root_y};
  std::free(reply);
}

bool PointerPrefetch::answered() {
  if (!out_ || answered_) return answered_;
  sendOnSecond();
  void* reply = nullptr;
  if (takeReply(asked_, sequence_, &reply)) keep(static_cast<xcb_query_pointer_reply_t*>(reply));
  return answered_;
}

std::optional<RootPoint> PointerPrefetch::takeAnswer(win::DWORD now, win::DWORD maxAgeMs) {
  if (!out_) return std::nullopt;
  // Not come yet: it is most likely in the socket already; else it is waited for.
  if (!answered()) {
    xcb_generic_error_t* error = nullptr;
    keep(xcb_query_pointer_reply(asked_, xcb_query_pointer_cookie_t{sequence_}, &error));
    std::free(error);
  }
  out_ = false;
  // Unsigned, so the age survives the clock's wrap: sent at 0xFFFFFFF0 and taken at 0x10, it is 32
  // ms.
  if (now - sentAt_ > maxAgeMs) return std::nullopt;
  return answer_;
}

std::optional<RootPoint> PointerPrefetch::askNow() {
  Window rootReturn = None;
  Window child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  // False when the pointer is on another screen than `root_`.
  if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask))
    return std::nullopt;
  return RootPoint{rootX, rootY};
}

}  // namespace tibo::x11
