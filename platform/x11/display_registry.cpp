// Timer slots and running instances shared by the programs on one display, kept in X selections.
#include "platform/x11/display_registry.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/x11/monotonic_clock.h"

#include <X11/Xatom.h>

namespace tibo::x11 {

namespace {
// Numbers the names from 0, so "_TIBO_TIMER_" gives _TIBO_TIMER_0, _TIBO_TIMER_1 and so on;
// programs using the same prefix get the same atoms and so share the slots.
std::vector<Atom> internNumbered(Display* display, const std::string& prefix, int count) {
  std::vector<std::string> names;
  std::vector<char*> pointers;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
  // Only once `names` is complete: growing the vector moves the strings and would leave earlier
  // pointers dangling.
  for (std::string& name : names) pointers.push_back(name.data());
  std::vector<Atom> atoms(static_cast<std::size_t>(count), None);
  // One request for the whole batch; False creates the atoms that do not exist yet.
  XInternAtoms(display, pointers.data(), count, False, atoms.data());
  return atoms;
}

}  // namespace

// ---- SelectionSlots ----

SelectionSlots::SelectionSlots(const Connection& connection, const std::string& prefix, int count)
    : display_(connection.display()), atoms_(internNumbered(display_, prefix, count)) {}

Window SelectionSlots::owner(int slot) const {
  return XGetSelectionOwner(display_, atoms_[static_cast<std::size_t>(slot)]);
}

// The lowest unowned slot, or -1 when all are owned. The answer holds only while the caller has
// the server grabbed.
int SelectionSlots::firstFree() const {
  for (int slot = 0; slot < count(); ++slot)
    if (owner(slot) == None) return slot;
  return -1;
}

// Under the grab nothing else can change the selection, so the server's current time is safe.
void SelectionSlots::take(int slot, Window owner) const {
  // The server resets a selection to None when its owner window is destroyed, so a program that
  // dies without giving its slot back does not keep it.
  XSetSelectionOwner(display_, atoms_[static_cast<std::size_t>(slot)], owner, CurrentTime);
}

// Does not check who owns the slot: callers pass only slots they took themselves.
void SelectionSlots::giveBack(int slot) const {
  XSetSelectionOwner(display_, atoms_[static_cast<std::size_t>(slot)], None, CurrentTime);
}

// ---- TimerPool ----

TimerPool::TimerPool(const Connection& connection, Window owner)
    : connection_(connection), owner_(owner), slots_(connection, "_TIBO_TIMER_", kSlots) {}

bool TimerPool::acquire() {
  int slot = -1;
  {
    // Search and claim share one grab; otherwise two programs could find the same slot free and
    // the later claim would displace the earlier.
    ServerGrab grab(connection_.display());
    slot = slots_.firstFree();
    if (slot >= 0) slots_.take(slot, owner_);
  }
  if (slot < 0) return false;
  held_.push_back(slot);
  return true;
}

// Gives back the slot acquired last; with none held it does nothing.
void TimerPool::release() {
  if (held_.empty()) return;
  slots_.giveBack(held_.back());
  held_.pop_back();
  // Synchronously: a program that kills a timer and starts one elsewhere finds it free.
  XSync(connection_.display(), False);
}

// ---- InstanceRegistry ----

InstanceRegistry::InstanceRegistry(const Connection& connection, Window self)
    : connection_(connection), self_(self), slots_(connection, "_TIBO_INSTANCE_", kSlots) {}

// An owner without the property counts as 0, so `join` sees its slot as occupied but never picks
// it as the previous instance.
long InstanceRegistry::ordinalOf(Window owner) const {
  std::vector<long> values = connection_.longs(owner, connection_.atoms().tiboOrdinal, XA_CARDINAL);
  return values.empty() ? 0 : values.front();
}

// Age goes by ordinal, not by slot, since freed slots are reused. With ordinals 3 and 2 in slots 0
// and 2, the newcomer gets ordinal 4 and slot 1, and the owner of slot 0 is returned.
Window InstanceRegistry::join() {
  // Otherwise a second call could find this instance itself as the previous one.
  if (slot_ >= 0) leave();
  Window previous = None;
  long highest = 0;
  {
    ServerGrab grab(connection_.display());
    int free = -1;
    for (int slot = 0; slot < slots_.count(); ++slot) {
      const Window owner = slots_.owner(slot);
      if (owner == None) {
        if (free < 0) free = slot;
        continue;
      }
      const long ordinal = ordinalOf(owner);
      if (ordinal > highest) {
        highest = ordinal;
        previous = owner;
      }
    }
    ordinal_ = highest + 1;
    connection_.setLongs(self_, connection_.atoms().tiboOrdinal, XA_CARDINAL, &ordinal_, 1);
    // With every slot taken this instance still runs, unseen by later ones.
    if (free >= 0) {
      slots_.take(free, self_);
      slot_ = free;
    }
  }
  XSync(connection_.display(), False);
  return previous;
}

std::uint16_t InstanceRegistry::firstHandle() const {
  // About the golden section of the 65535 handle values, and prime to it: any run of ordinals
  // lands far apart from one another.
  constexpr long kStep = 40501;
  constexpr long kValues = 0xFFFF;
  // Ordinal 1 gives handle 1, 2 gives 40502, 3 gives 15468. The result stays within 1 to 65535,
  // never 0, and repeats only after 65535 ordinals.
  const long steps = std::max(ordinal_ - 1, 0L) % kValues;
  return static_cast<std::uint16_t>(1 + steps * kStep % kValues);
}

// `ordinal_` is kept, so `firstHandle` still answers the same afterwards.
void InstanceRegistry::leave() {
  if (slot_ < 0) return;
  slots_.giveBack(slot_);
  slot_ = -1;
  XDeleteProperty(connection_.display(), self_, connection_.atoms().tiboInstanceData);
  XSync(connection_.display(), False);
}

void InstanceRegistry::publish(const void* data, int count) const {
  XChangeProperty(connection_.display(), self_, connection_.atoms().tiboInstanceData, XA_CARDINAL,
                  8, PropModeReplace, static_cast<const unsigned char*>(data), std::max(count, 0));
  XFlush(connection_.display());
}

// Returns the bytes copied, at most `count`, or 0 if the other window goes or the time runs out
// first. Empty data counts as not yet published.
int InstanceRegistry::read(Window other, void* data, int count, int timeoutMs) const {
  Display* display = connection_.display();
  const Atom property = connection_.atoms().tiboInstanceData;
  // Watch first, then look: a publication between the two is then not missed.
  XSelectInput(display, other, PropertyChangeMask | StructureNotifyMask);
  auto copy = [&](const std::vector<unsigned char>& bytes) {
    const int n = std::min(count, static_cast<int>(bytes.size()));
    if (n > 0) std::memcpy(data, bytes.data(), static_cast<std::size_t>(n));
    return n;
  };
  int copied = 0;
  bool present = false;
  {
    std::vector<unsigned char> bytes = connection_.bytes(other, property);
    present = !bytes.empty();
    copied = copy(bytes);
  }
  const auto start = std::chrono::steady_clock::now();
  bool gone = false;
  while (!present && !gone) {
    const long left = timeoutMs - millisecondsSince(start);
    if (left <= 0) break;
    XEvent event;
    if (XCheckWindowEvent(display, other, PropertyChangeMask | StructureNotifyMask, &event)) {
      if (event.type == DestroyNotify) gone = true;
      if (event.type == PropertyNotify && event.xproperty.atom == property &&
          event.xproperty.state == PropertyNewValue) {
        std::vector<unsigned char> bytes = connection_.bytes(other, property);
        present = !bytes.empty();
        copied = copy(bytes);
      }
      // Drains the queued events before sleeping: `poll` sees only the socket, not what Xlib has
      // already read.
      continue;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
    // Moves what arrived into Xlib's queue without blocking, for the next check.
    XEventsQueued(display, QueuedAfterReading);
  }
  XSelectInput(display, other, NoEventMask);
  return copied;
}

}  // namespace tibo::x11
