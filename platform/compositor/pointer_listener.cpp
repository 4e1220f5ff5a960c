// The object on the session bus that a compositor's script reports the pointer to.

#include "platform/compositor/pointer_listener.h"

#include <systemd/sd-bus.h>

#include <cmath>
#include <string_view>
#include <utility>

namespace tibo::compositor {

namespace {
// A script may send the position as integers or as JavaScript's numbers (doubles).
std::optional<PointerPosition> readPosition(sd_bus_message* message) {
  const char* signature = sd_bus_message_get_signature(message, 1);
  if (!signature) return std::nullopt;
  if (std::string_view(signature) == "ii") {
    int x = 0, y = 0;
    if (sd_bus_message_read(message, "ii", &x, &y) < 0) return std::nullopt;
    return PointerPosition{x, y};
  }
  if (std::string_view(signature) == "dd") {
    double x = 0, y = 0;
    if (sd_bus_message_read(message, "dd", &x, &y) < 0 || !std::isfinite(x) || !std::isfinite(y))
      return std::nullopt;
    return PointerPosition{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }
  return std::nullopt;
}
}  // namespace

PointerListener::PointerListener(sd_bus* bus, std::string reporter)
    : bus_(bus), reporter_(std::move(reporter)) {
  if (sd_bus_add_object(bus_, &slot_, kListenerPath, &PointerListener::handle, this) < 0)
    slot_ = nullptr;
}

PointerListener::~PointerListener() { sd_bus_slot_unref(slot_); }

std::optional<PointerPosition> PointerListener::latest() {
  if (slot_) {
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
  }
  return latest_;
}

int PointerListener::handle(sd_bus_message* message, void* self, sd_bus_error* /*error*/) {
  return static_cast<PointerListener*>(self)->take(message);
}

// Whether the message was this object's to take (1) or not (0).
int PointerListener::take(sd_bus_message* message) {
  if (!sd_bus_message_is_method_call(message, kListenerInterface, "Moved")) return 0;
  const char* sender = sd_bus_message_get_sender(message);
  if (!sender || reporter_ != sender) {
    sd_bus_reply_method_errorf(message, SD_BUS_ERROR_ACCESS_DENIED,
                               "only the compositor reports the pointer");
    return 1;
  }
  if (std::optional<PointerPosition> position = readPosition(message)) latest_ = position;
  sd_bus_reply_method_return(message, "");  // nothing goes back where no answer is expected
  return 1;
}

}  // namespace tibo::compositor
