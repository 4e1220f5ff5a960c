// The user's session bus, as the compositors' pointer sources use it: calls that give up after a
// short wait, their answers, and who owns a name (private to the sources: the program sees
// compositor_pointer.h).
#pragma once

#include <systemd/sd-bus.h>

#include <string>

namespace tibo::compositor {

// An answer to a call, let go with it.
class BusReply {
 public:
  BusReply() = default;
  ~BusReply() { sd_bus_message_unref(message_); }
  BusReply(const BusReply&) = delete;
  BusReply& operator=(const BusReply&) = delete;

  sd_bus_message* message() const { return message_; }
  sd_bus_message** receive() { return &message_; }

 private:
  sd_bus_message* message_ = nullptr;
};

class SessionBus {
 public:
  // Connects to $DBUS_SESSION_BUS_ADDRESS (or the user's bus); connected() says whether it did.
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool connected() const { return bus_ != nullptr; }
  sd_bus* bus() const { return bus_; }

  // Calls `method` with arguments of `types`; whether it was answered without an error. The
  // answer goes to `reply` when it is not nullptr.
  template <typename... Args>
  bool call(BusReply* reply, const char* destination, const char* path, const char* interface,
            const char* method, const char* types, Args... args) const {
    if (!bus_) return false;
    sd_bus_error error{};  // all null, as SD_BUS_ERROR_NULL (a C compound literal) makes it
    const int r = sd_bus_call_method(bus_, destination, path, interface, method, &error,
                                     reply ? reply->receive() : nullptr, types, args...);
    sd_bus_error_free(&error);
    return r >= 0;
  }

  // Calls `method` without waiting for an answer, nor asking for one; whether it went out.
  template <typename... Args>
  bool send(const char* destination, const char* path, const char* interface, const char* method,
            const char* types, Args... args) const {
    return bus_ && sd_bus_call_method_async(bus_, nullptr, destination, path, interface, method,
                                            nullptr, nullptr, types, args...) >= 0;
  }

  // The unique name of whoever owns `name` on the bus; empty when no one does.
  std::string ownerOf(const std::string& name) const;

 private:
  sd_bus* bus_ = nullptr;
};

}  // namespace tibo::compositor
