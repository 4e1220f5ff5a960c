// The pointer question sent ahead through xcb, its answer taken when it has come.
#include "platform/x11/pointer_query.h"

#include <cstdlib>

namespace tibo::x11 {

// Keeps at most one question out, from sendAhead until takeAnswer. The connection it went on is
// remembered with its sequence number, since that number means nothing on the other one. A look at
// the answer first flushes a question still held back.
PointerQuery::PointerQuery(Display* display, Window root, xcb_connection_t* aside)
    : display_(display), connection_(xcbOf(display)), aside_(aside), root_(root) {}

PointerQuery::~PointerQuery() {
  // Otherwise xcb would keep the reply, when it comes, for a caller that never asks.
  if (out_ && !answered_) xcb_discard_reply(asked_, sequence_);
}

void PointerQuery::sendAhead(win::DWORD now, Route route) {
  if (out_) return;
  asked_ = route == Route::Aside && aside_ ? aside_ : connection_;
  sequence_ = xcb_query_pointer(asked_, static_cast<xcb_window_t>(root_)).sequence;
  unsent_ = asked_ == aside_;
  sentAt_ = now;
  out_ = true;
  answered_ = false;
  answer_.reset();
}

void PointerQuery::sendAside() {
  if (!unsent_) return;
  xcb_flush(aside_);
  unsent_ = false;
}

// Takes ownership of the reply, which xcb allocates with malloc. Null counts as answered, but
// without a position.
void PointerQuery::keep(xcb_query_pointer_reply_t* reply) {
  answered_ = true;
  if (reply) answer_ = RootPoint{reply->root_x, reply->root_y};
  std::free(reply);
}

bool PointerQuery::answered() {
  if (!out_ || answered_) return answered_;
  sendAside();
  void* reply = nullptr;
  if (takeReply(asked_, sequence_, &reply)) keep(static_cast<xcb_query_pointer_reply_t*>(reply));
  return answered_;
}

std::optional<RootPoint> PointerQuery::takeAnswer(win::DWORD now, win::DWORD maxAgeMs) {
  if (!out_) return std::nullopt;
  // Not come yet: it is most likely in the socket already; else it is waited for.
  if (!answered()) {
    xcb_generic_error_t* error = nullptr;
    keep(xcb_query_pointer_reply(asked_, xcb_query_pointer_cookie_t{sequence_}, &error));
    std::free(error);
  }
  // Cleared before the age test, so a stale answer also makes room for the next question.
  out_ = false;
  // Unsigned subtraction keeps the age right when the clock wraps.
  if (now - sentAt_ > maxAgeMs) return std::nullopt;
  return answer_;
}

std::optional<RootPoint> PointerQuery::askNow() {
  Window rootReturn = None;
  Window child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  // False means the pointer is on another screen.
  if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask))
    return std::nullopt;
  return RootPoint{rootX, rootY};
}

}  // namespace tibo::x11
