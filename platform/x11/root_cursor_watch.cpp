// The watch over the root's cursor: a grandchild of the program, reading a pipe from it.
#include "platform/x11/root_cursor_watch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/x11/cursors.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

namespace {
constexpr char kGoodbye = 'g';

// Only the pipe stays open (as standard input): a copy of the program's X connection kept
// here would keep the program's windows on the screen after it.
void keepOnlyThePipe(int readEnd) {
  dup2(readEnd, STDIN_FILENO);
  const int nothing = open("/dev/null", O_WRONLY);
  dup2(nothing, STDOUT_FILENO);
  dup2(nothing, STDERR_FILENO);
  close_range(STDERR_FILENO + 1, ~0U, 0);
}

[[noreturn]] void watch(int readEnd, const char* displayName) {
  keepOnlyThePipe(readEnd);
  // The stop signals that reach the program's whole group end the program, which says goodbye.
  for (int number : {SIGINT, SIGTERM, SIGHUP}) std::signal(number, SIG_IGN);
  char said = 0;
  ssize_t got = 0;
  do {
    got = read(STDIN_FILENO, &said, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1 && said == kGoodbye) _exit(0);
  if (Display* display = XOpenDisplay(displayName)) {
    undefineRootCursor(display, DefaultRootWindow(display), masterPointers(display));
    XCloseDisplay(display);
  }
  _exit(0);
}
}  // namespace

bool RootCursorWatch::start(const std::string& displayName) {
  if (pipe_ >= 0) return true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  // Twice forked, so that the watch is nobody's child to wait for but init's.
  const pid_t child = fork();
  if (child == 0) {
    if (fork() == 0) watch(ends[0], displayName.c_str());
    _exit(0);
  }
  close(ends[0]);
  if (child < 0) {
    close(ends[1]);
    return false;
  }
  waitpid(child, nullptr, 0);
  pipe_ = ends[1];
  return true;
}

void RootCursorWatch::goodbye() {
  if (pipe_ < 0) return;
  [[maybe_unused]] const ssize_t written = write(pipe_, &kGoodbye, 1);
  close(pipe_);
  pipe_ = -1;
}

}  // namespace tibo::x11
