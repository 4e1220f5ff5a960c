// The object on the session bus that a compositor's script reports the pointer to: a call of
// Moved(x, y) for each position, taken from the bus when the program looks.
#pragma once

#include <optional>
#include <string>

#include "platform/compositor/compositor_pointer.h"
#include "platform/compositor/session_bus.h"

namespace tibo::compositor {

inline constexpr const char* kListenerPath = "/org/example/Tibo/Pointer";
inline constexpr const char* kListenerInterface = "org.example.Tibo.PointerListener";

class PointerListener {
 public:
  // Listens on `bus` (which it does not own) for reports from the bus name `reporter` (a unique
  // name); reports from anyone else are refused.
  PointerListener(sd_bus* bus, std::string reporter);
  ~PointerListener();
  PointerListener(const PointerListener&) = delete;
  PointerListener& operator=(const PointerListener&) = delete;

  bool listening() const { return slot_ != nullptr; }
  // Takes every report the bus holds, without waiting; the last position reported.
  std::optional<PointerPosition> latest();
  // A position known another way (asked for at the start).
  void know(PointerPosition position) { latest_ = position; }

 private:
  static int handle(sd_bus_message* message, void* self, sd_bus_error* error);
  int take(sd_bus_message* message);

  sd_bus* bus_;
  std::string reporter_;
  sd_bus_slot* slot_ = nullptr;
  std::optional<PointerPosition> latest_;
};

}  // namespace tibo::compositor
