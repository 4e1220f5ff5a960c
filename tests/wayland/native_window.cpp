// A native Wayland window for the tests: one colour all over, WIDTH by HEIGHT, that says on
// standard output where the pointer enters and moves over it (in its own pixels) and when a
// button is pressed on it, one line each: "shown", "at X Y", "press".

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

// Shows one toplevel surface and turns pointer events into text lines, all from Wayland callbacks.
// main hands one Window to the registry and surface listeners as their data; onGlobal fills in its
// proxies during the first roundtrip. An empty commit in main then brings a configure event, and
// onSurfaceConfigure answers it with the only buffer ever attached. After that the dispatch loop
// runs until the connection fails or onClose exits.
struct Window {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* shell = nullptr;
  wl_surface* surface = nullptr;
  int width = 400, height = 300;
  bool shown = false;
};

// Flushes every line, since standard output is fully buffered on a pipe or file and a waiting
// reader would see nothing until exit.
void say(const char* format, double a = 0, double b = 0) {
  std::printf(format, a, b);
  std::fflush(stdout);
}

// Reports a position too, because a pointer that arrives and then rests sends no motion.
// Coordinates are fixed point in 1/256 pixel: a raw 2720 is 10.625 and prints as 11.
void onEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
  say("at %.0f %.0f\n", wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void onLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void onMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  say("at %.0f %.0f\n", wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void onButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  // Releases arrive here as well, so a click gives one line; the button's code is not looked at.
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) say("press\n");
}
void onAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, uint32_t) {}
void onAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void onAxisSteps(void*, wl_pointer*, uint32_t, int32_t) {}
// The seat is bound at version 1, which sends only the first five; the others are there for
// the listener's shape.
const wl_pointer_listener kPointer = {onEnter, onLeave,      onMotion,   onButton,    onAxis,
                                      onFrame, onAxisSource, onAxisStop, onAxisSteps, onAxisSteps};

// The seat's pointer comes and goes with the virtual pointer the tests move.
void onCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
  // Kept between calls: each event carries the full capability set, and comparing it with this
  // tells a gain or loss from a mere repeat.
  static wl_pointer* pointer = nullptr;
  const bool has = capabilities & WL_SEAT_CAPABILITY_POINTER;
  if (has && !pointer) {
    pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(pointer, &kPointer, nullptr);
  } else if (!has && pointer) {
    wl_pointer_destroy(pointer);
    pointer = nullptr;
  }
}
void onSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {onCapabilities, onSeatName};

void onPing(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener kShell = {onPing};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* w = static_cast<Window*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0)
    w->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  else if (std::strcmp(interface, wl_shm_interface.name) == 0)
    w->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    w->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    // Added before control returns to the dispatcher, so the seat's first capabilities event
    // cannot be missed.
    wl_seat_add_listener(w->seat, &kSeat, w);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    w->shell =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(w->shell, &kShell, nullptr);
  }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {onGlobal, onGlobalRemove};

// An olive buffer of the window's size.
wl_buffer* olive(Window& w) {
  // Four bytes a pixel: 400 by 300 gives a stride of 1600 and a size of 480000.
  const int stride = w.width * 4, size = stride * w.height;
  const int fd = memfd_create("native-window", 0);
  // A new memfd is empty; writing to the mapping before it has a length would raise SIGBUS.
  if (fd < 0 || ftruncate(fd, size) < 0) return nullptr;
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return nullptr;
  auto* pixels = static_cast<uint32_t*>(data);
  for (int i = 0; i < w.width * w.height; ++i) pixels[i] = 0xFF808000;
  wl_shm_pool* pool = wl_shm_create_pool(w.shm, fd, size);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, w.width, w.height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland sent its own duplicate of the
  // descriptor, so both can go here.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

void onSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  auto* w = static_cast<Window*>(data);
  // Every configure is acknowledged, and the first one before the commit that brings the buffer,
  // as xdg-shell demands.
  xdg_surface_ack_configure(surface, serial);
  if (w->shown) return;
  w->shown = true;
  wl_surface_attach(w->surface, olive(*w), 0, 0);
  wl_surface_commit(w->surface);
  say("shown\n");
}
const xdg_surface_listener kSurface = {onSurfaceConfigure};

void onToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void onClose(void*, xdg_toplevel*) { std::exit(0); }
void onBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void onCapabilitiesOfManager(void*, xdg_toplevel*, wl_array*) {}
// The shell is bound at version 1, which never sends the last two events.
const xdg_toplevel_listener kToplevel = {onToplevelConfigure, onClose, onBounds,
                                         onCapabilitiesOfManager};

}  // namespace

int main(int argc, char** argv) {
  Window w;
  if (argc == 3) {
    w.width = std::atoi(argv[1]);
    w.height = std::atoi(argv[2]);
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "native_window: no Wayland display\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &w);
  wl_display_roundtrip(display);
  // A seat is not required: without one the window still shows but reports no pointer.
  if (!w.compositor || !w.shm || !w.shell) {
    std::fprintf(stderr, "native_window: the compositor lacks wl_shm or xdg_wm_base\n");
    return 1;
  }
  w.surface = wl_compositor_create_surface(w.compositor);
  xdg_surface* surface = xdg_wm_base_get_xdg_surface(w.shell, w.surface);
  xdg_surface_add_listener(surface, &kSurface, &w);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
  xdg_toplevel_add_listener(toplevel, &kToplevel, nullptr);
  xdg_toplevel_set_title(toplevel, "native window");
  // Commits with no buffer attached, which xdg-shell requires first; the listeners are already in
  // place for the configure that follows.
  wl_surface_commit(w.surface);
  while (wl_display_dispatch(display) != -1) {
  }
  return 0;
}
