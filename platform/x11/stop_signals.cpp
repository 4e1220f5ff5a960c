// Termination signals written to a pipe by their handler, for the event loop to read.
#include "platform/x11/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace tibo::x11 {

namespace {
// The one pipe of the process: signal handlers cannot reach anything else.
int pipeEnds[2] = {-1, -1};

void onStopSignal(int number) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
  std::signal(number, SIG_DFL);  // asked twice: end now
}

bool installHandlers() {
  if (pipe(pipeEnds) != 0) return false;
  for (int end : pipeEnds) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
  return true;
}
}  // namespace

int stopSignalFd() {
  static const bool installed = installHandlers();
  return installed ? pipeEnds[0] : -1;
}

bool takeStopRequest() {
  const int fd = stopSignalFd();
  if (fd < 0) return false;
  bool any = false;
  char bytes[16];
  while (read(fd, bytes, sizeof bytes) > 0) any = true;
  return any;
}

}  // namespace tibo::x11
