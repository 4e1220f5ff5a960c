// The pointer question sent ahead as an ordinary Xlib request, its answer taken by an Xlib reply
// handler so that Xlib keeps counting the requests the server has done.
#include "platform/x11/pointer_query.h"

#include <X11/Xlibint.h>
#include <X11/Xproto.h>

namespace tibo::x11 {

struct PointerQuery::Question {
  Display* display = nullptr;
  _XAsyncHandler handler{};
  unsigned long sequence = 0;
  win::DWORD sentAt = 0;
  bool handlerIn = false;  // still in Xlib's list of reply handlers
  bool answered = false;
  std::optional<RootPoint> answer;  // nothing when the server answered with an error

  void leaveHandlers() {
    if (!handlerIn) return;
    DeqAsyncHandler(display, &handler);
    handlerIn = false;
  }
};

namespace {
// Xlib calls this with every reply nobody waits for: it takes the one to our question.
Bool takePointerReply(Display* display, xReply* reply, char* buffer, int length, XPointer data) {
  auto* question = reinterpret_cast<PointerQuery::Question*>(data);
  if (X_DPY_GET_LAST_REQUEST_READ(display) != question->sequence) return False;
  question->answered = true;
  question->leaveHandlers();
  if (reply->generic.type == X_Error) return False;  // Xlib reports it as usual
  // The answer, in `space` or (a reply of the plain size) where Xlib read it.
  xQueryPointerReply space;
  const auto* answer = reinterpret_cast<const xQueryPointerReply*>(
      _XGetAsyncReply(display, reinterpret_cast<char*>(&space), reply, buffer, length,
                      (SIZEOF(xQueryPointerReply) - SIZEOF(xReply)) >> 2, True));
  question->answer = RootPoint{cvtINT16toInt(answer->rootX), cvtINT16toInt(answer->rootY)};
  return True;
}
}  // namespace

PointerQuery::PointerQuery(Display* display, Window root)
    : display_(display), root_(root), question_(std::make_unique<Question>()) {}

PointerQuery::~PointerQuery() { question_->leaveHandlers(); }

void PointerQuery::sendAhead(win::DWORD now) {
  if (out_) return;
  Question* question = question_.get();  // one record, reused by every question
  *question = Question{};
  question->display = display_;
  question->sentAt = now;
  Display* dpy = display_;  // the name Xlib's request macros use
  LockDisplay(dpy);
  xResourceReq* request = nullptr;
  GetResReq(QueryPointer, root_, request);
  question->sequence = X_DPY_GET_REQUEST(dpy);
  question->handler.next = dpy->async_handlers;
  question->handler.handler = takePointerReply;
  question->handler.data = reinterpret_cast<XPointer>(question);
  dpy->async_handlers = &question->handler;
  question->handlerIn = true;
  UnlockDisplay(dpy);
  SyncHandle();
  out_ = true;
}

std::optional<RootPoint> PointerQuery::takeAnswer(win::DWORD now, win::DWORD maxAgeMs) {
  if (!out_) return std::nullopt;
  // Not read yet: it is most likely in the socket already; else it is waited for.
  if (!question_->answered) XEventsQueued(display_, QueuedAfterReading);
  if (!question_->answered) XSync(display_, False);
  question_->leaveHandlers();  // a display that broke never answers
  out_ = false;
  if (now - question_->sentAt > maxAgeMs) return std::nullopt;
  return question_->answer;
}

bool PointerQuery::answered() const { return out_ && question_->answered; }

std::optional<RootPoint> PointerQuery::askNow() {
  Window rootReturn = None;
  Window child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask))
    return std::nullopt;
  return RootPoint{rootX, rootY};
}

}  // namespace tibo::x11
