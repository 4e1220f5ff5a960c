// The user's session bus, as the compositors' pointer sources use it.

#include "platform/compositor/session_bus.h"

#include <cstdint>

namespace tibo::compositor {

namespace {
// A compositor answers at once or not at all: the program does not hang at its start for one.
constexpr std::uint64_t kCallTimeoutUs = 2'000'000;
}  // namespace

SessionBus::SessionBus() {
  if (sd_bus_open_user(&bus_) < 0) {
    bus_ = nullptr;
    return;
  }
  sd_bus_set_method_call_timeout(bus_, kCallTimeoutUs);
}

SessionBus::~SessionBus() {
  if (bus_) sd_bus_flush_close_unref(bus_);
}

std::string SessionBus::ownerOf(const std::string& name) const {
  BusReply reply;
  const char* unique = nullptr;
  if (call(&reply, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
           "GetNameOwner", "s", name.c_str()) &&
      sd_bus_message_read(reply.message(), "s", &unique) >= 0 && unique)
    return unique;
  return {};
}

}  // namespace tibo::compositor
