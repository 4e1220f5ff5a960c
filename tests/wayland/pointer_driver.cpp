// Moves the pointer of a Wayland session and clicks, as its user would, for the tests: through
// GNOME's remote desktop interface (mutter) or KWin's fake input protocol. Its virtual pointer
// lives as long as it runs (mutter's seat has a pointer only while one does).
//
//   pointer_driver gnome|kwin COMMANDS
//
// GNOME's on the session bus of $DBUS_SESSION_BUS_ADDRESS, KWin's on $WAYLAND_DISPLAY. Reads
// commands from the file COMMANDS (a FIFO), one a line: "N move X Y" or "N click X Y" (screen
// pixels); says "done N" or "failed N" on standard output for each. "ready" comes first.

#include <systemd/sd-bus.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

constexpr int kLeftButton = 0x110;  // BTN_LEFT

class Driver {
 public:
  virtual ~Driver() = default;
  virtual bool move(int x, int y) = 0;
  virtual bool click() = 0;
};

// Mutter's RemoteDesktop: a session of its own, whose relative motion needs no screen stream.
// The pointer is first pushed into the top-left corner, so that where it is stays known.
class GnomeDriver final : public Driver {
 public:
  bool start() {
    if (sd_bus_open_user(&bus_) < 0) return false;
    sd_bus_message* reply = nullptr;
    const char* path = nullptr;
    if (!call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession",
              &reply, "") ||
        sd_bus_message_read(reply, "o", &path) < 0)
      return false;
    session_ = path;
    sd_bus_message_unref(reply);
    if (!call(session_.c_str(), kSession, "Start", nullptr, "")) return false;
    return relative(-100000, -100000);
  }
  ~GnomeDriver() override { sd_bus_flush_close_unref(bus_); }

  bool move(int x, int y) override {
    if (!relative(x - x_, y - y_)) return false;
    x_ = x;
    y_ = y;
    return true;
  }
  bool click() override {
    return call(session_.c_str(), kSession, "NotifyPointerButton", nullptr, "ib", kLeftButton, 1) &&
           call(session_.c_str(), kSession, "NotifyPointerButton", nullptr, "ib", kLeftButton, 0);
  }

 private:
  static constexpr const char* kSession = "org.gnome.Mutter.RemoteDesktop.Session";

  bool relative(double dx, double dy) {
    return call(session_.c_str(), kSession, "NotifyPointerMotionRelative", nullptr, "dd", dx, dy);
  }
  template <typename... Args>
  bool call(const char* path, const char* interface, const char* method, sd_bus_message** reply,
            const char* types, Args... args) {
    sd_bus_error error{};  // all null, as SD_BUS_ERROR_NULL (a C compound literal) makes it
    const int r = sd_bus_call_method(bus_, "org.gnome.Mutter.RemoteDesktop", path, interface,
                                     method, &error, reply, types, args...);
    if (r < 0) std::fprintf(stderr, "pointer_driver: %s: %s\n", method, error.message);
    sd_bus_error_free(&error);
    return r >= 0;
  }

  sd_bus* bus_ = nullptr;
  std::string session_;
  int x_ = 0, y_ = 0;
};

// KWin's org_kde_kwin_fake_input, which it offers to every client when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
class KWinDriver final : public Driver {
 public:
  bool start() {
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    static const wl_registry_listener listener = {
        [](void* self, wl_registry* registry, uint32_t name, const char* interface,
           uint32_t version) {
          if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
            static_cast<KWinDriver*>(self)->input_ = static_cast<org_kde_kwin_fake_input*>(
                wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3));
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(wl_display_get_registry(display_), &listener, this);
    wl_display_roundtrip(display_);
    if (!input_) return false;
    org_kde_kwin_fake_input_authenticate(input_, "tibo tests", "moves the pointer");
    return wl_display_roundtrip(display_) >= 0;
  }
  ~KWinDriver() override {
    if (display_) wl_display_disconnect(display_);
  }

  bool move(int x, int y) override {
    org_kde_kwin_fake_input_pointer_motion_absolute(input_, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
    return wl_display_roundtrip(display_) >= 0;
  }
  bool click() override {
    org_kde_kwin_fake_input_button(input_, kLeftButton, WL_POINTER_BUTTON_STATE_PRESSED);
    org_kde_kwin_fake_input_button(input_, kLeftButton, WL_POINTER_BUTTON_STATE_RELEASED);
    return wl_display_roundtrip(display_) >= 0;
  }

 private:
  wl_display* display_ = nullptr;
  org_kde_kwin_fake_input* input_ = nullptr;
};

std::unique_ptr<Driver> driverFor(const std::string& kind) {
  if (kind == "gnome") {
    auto driver = std::make_unique<GnomeDriver>();
    if (driver->start()) return driver;
  } else if (kind == "kwin") {
    auto driver = std::make_unique<KWinDriver>();
    if (driver->start()) return driver;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pointer_driver gnome|kwin COMMANDS\n");
    return 2;
  }
  std::unique_ptr<Driver> driver = driverFor(argv[1]);
  if (!driver) {
    std::fprintf(stderr, "pointer_driver: cannot drive the pointer of this session\n");
    return 1;
  }
  // Opened for writing too, so that it never reads an end while no one writes.
  std::FILE* commands = std::fopen(argv[2], "r+");
  if (!commands) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  char action[16];
  int number = 0, x = 0, y = 0;
  while (std::fscanf(commands, "%d %15s %d %d", &number, action, &x, &y) == 4) {
    const std::string what = action;
    const bool ok = (what == "move" || what == "click") && driver->move(x, y) &&
                    (what != "click" || driver->click());
    std::printf("%s %d\n", ok ? "done" : "failed", number);
    std::fflush(stdout);
  }
  return 0;
}
