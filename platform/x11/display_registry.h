// What the programs on one display share through the X server: timer slots and running instances.
//
// Both live in X selections, which are server-wide and revert to None when
// their owner's connection closes, so a process that dies gives its slots
// back by itself. Reading and claiming happen under a server grab, which makes
// two processes starting in the same instant see each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/x11/connection.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

// A numbered set of selections named <prefix>0, <prefix>1, ... The caller holds the grab.
class SelectionSlots {
 public:
  SelectionSlots(const Connection& connection, const std::string& prefix, int count);

  int count() const { return static_cast<int>(atoms_.size()); }
  Window owner(int slot) const;
  int firstFree() const;  // -1 when every slot has an owner
  void take(int slot, Window owner) const;
  void giveBack(int slot) const;

 private:
  Display* display_;
  std::vector<Atom> atoms_;
};

// Timers are a bounded resource of the display, as they were of the 16-bit system.
class TimerPool {
 public:
  static constexpr int kSlots = 16;
  TimerPool(const Connection& connection, Window owner);

  bool acquire();
  void release();
  int held() const { return static_cast<int>(held_.size()); }

 private:
  const Connection& connection_;
  Window owner_;
  SelectionSlots slots_;
  std::vector<int> held_;
};

// The running instances of the program on the display, each with an ordinal: 1 for the first,
// and one above the highest running ordinal for each later start.
class InstanceRegistry {
 public:
  static constexpr int kSlots = 64;
  InstanceRegistry(const Connection& connection, Window self);

  // Joins the running instances. Returns the hidden window of the previous instance (the one
  // with the highest ordinal), or None when this is the first instance.
  Window join();
  void leave();
  long ordinal() const { return ordinal_; }
  // Where this instance numbers its handles from: 1 for the first, as a lone program would.
  // Each process numbers its own handles, so later instances spread their starts over the
  // 16-bit values: instances started together then make windows with different handles (and
  // seed their random sources apart).
  std::uint16_t firstHandle() const;

  void publish(const void* data, int count) const;
  // Copies up to `count` bytes of another instance's published data; waits up to
  // `timeoutMs` for an instance that has joined but not published yet. Returns the bytes
  // copied, 0 when it has gone away.
  int read(Window other, void* data, int count, int timeoutMs) const;

 private:
  long ordinalOf(Window owner) const;

  const Connection& connection_;
  Window self_;
  SelectionSlots slots_;
  int slot_ = -1;
  long ordinal_ = 0;
};

}  // namespace tibo::x11
