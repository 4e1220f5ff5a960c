// What the event loop sleeps on: the X connection and the stop-signal pipe.
//
// Both are registered once with epoll, so a wait is one system call that sets nothing up:
// cheaper, at every tick, than a poll that hooks onto both and off again. Where epoll cannot be
// had, the wait polls.
#pragma once

namespace tibo::x11 {

class EventWait {
 public:
  // What woke the wait; nothing when its time ran out.
  struct Readiness {
    bool connection = false;  // the X connection has something to read
    bool stopSignal = false;  // the stop-signal pipe does
    bool any() const { return connection || stopSignal; }
  };

  // `stopFd` may be -1: no stop signals.
  EventWait(int connectionFd, int stopFd);
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // Sleeps until either has something or `timeoutMs` pass (-1: no limit).
  Readiness until(int timeoutMs) const;

 private:
  Readiness polled(int timeoutMs) const;

  int connectionFd_;
  int stopFd_;
  int epoll_ = -1;
};

}  // namespace tibo::x11
