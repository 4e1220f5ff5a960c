// The program's other running instances on the display: which one ran before this one, and the
// instance data they publish.
#pragma once

#include <unordered_map>

#include "platform/core/backend_host.h"
#include "platform/x11/connection.h"
#include "platform/x11/display_registry.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class ProgramInstances {
 public:
  // `self` is the hidden window that stands for this instance; the core numbers the handles.
  ProgramInstances(const Connection& connection, Window self, win::BackendHost& host)
      : registry_(connection, self), host_(host) {}

  // Joins the running instances: the handle of the one before, or 0 for the first.
  win::HINSTANCE join();
  // This instance ends: it leaves them, and lets go of the handles of the others.
  void ended();
  // It leaves them (as the backend closes).
  void leave() { registry_.leave(); }
  void publish(const void* data, int count) { registry_.publish(data, count); }
  // Up to `count` bytes of `other`'s data; 0 when it is not one of the others or has gone.
  int read(win::HINSTANCE other, void* data, int count);

 private:
  InstanceRegistry registry_;
  win::BackendHost& host_;
  std::unordered_map<win::HINSTANCE, Window> others_;  // the handles of the others, and theirs
};

}  // namespace tibo::x11
