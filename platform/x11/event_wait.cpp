// The event loop's sleep, through epoll where it can.
#include "platform/x11/event_wait.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

namespace tibo::x11 {

namespace {
constexpr unsigned kConnection = 0;
constexpr unsigned kStop = 1;

// The registration is level-triggered, so input the caller leaves unread makes the next wait
// return at once. `which` comes back with the event and tells the two descriptors apart.
bool watch(int epoll, int fd, unsigned which) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u32 = which;
  return epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}
}  // namespace

EventWait::EventWait(int connectionFd, int stopFd) : connectionFd_(connectionFd), stopFd_(stopFd) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) return;
  // If either registration fails, epoll is given up altogether: `epoll_` then either watches
  // everything asked for or is -1, which sends each wait to `polled()`.
  if (!watch(epoll_, connectionFd_, kConnection) ||
      (stopFd_ >= 0 && !watch(epoll_, stopFd_, kStop))) {
    close(epoll_);
    epoll_ = -1;
  }
}

EventWait::~EventWait() {
  if (epoll_ >= 0) close(epoll_);
}

EventWait::Readiness EventWait::until(int timeoutMs) const {
  if (epoll_ < 0) return polled(timeoutMs);
  epoll_event events[2];
  // A failed wait, such as one a signal interrupts, returns -1. The loop then does not run and the
  // caller sees the same empty result as after a timeout.
  const int count = epoll_wait(epoll_, events, 2, timeoutMs);
  Readiness ready;
  for (int i = 0; i < count; ++i) {
    // A connection that hung up or failed is readable too: the read finds out.
    if (events[i].data.u32 == kConnection) ready.connection = true;
    if (events[i].data.u32 == kStop) ready.stopSignal = true;
  }
  return ready;
}

EventWait::Readiness EventWait::polled(int timeoutMs) const {
  pollfd fds[2] = {{connectionFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
  // Without a stop descriptor only the first entry is handed over.
  if (poll(fds, stopFd_ < 0 ? 1 : 2, timeoutMs) <= 0) return Readiness{};
  return Readiness{(fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0,
                   stopFd_ >= 0 && (fds[1].revents & POLLIN) != 0};
}

}  // namespace tibo::x11
