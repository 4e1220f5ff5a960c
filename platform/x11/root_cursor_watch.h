// A small process of its own that takes the program's cursor off the root if the program ends
// without doing so itself (killed, crashed): the server keeps a root's cursor after its client.
#pragma once

#include <string>

namespace tibo::x11 {

class RootCursorWatch {
 public:
  RootCursorWatch() = default;
  ~RootCursorWatch() { goodbye(); }
  RootCursorWatch(const RootCursorWatch&) = delete;
  RootCursorWatch& operator=(const RootCursorWatch&) = delete;

  // Starts the watch over the root of `displayName`, once; false when it cannot be started.
  bool start(const std::string& displayName);
  // The program has taken its cursor off the root itself: the watch ends without a word.
  void goodbye();

 private:
  int pipe_ = -1;  // its write end: closed without the goodbye, the watch takes the cursor off
};

}  // namespace tibo::x11
