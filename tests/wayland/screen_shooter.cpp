// Takes a screenshot of a GNOME Shell or KWin session as the desktop's own tools do, for the
// tests, over the session bus of $DBUS_SESSION_BUS_ADDRESS:
//
//   screen_shooter gnome FILE.png   GNOME Shell's Screenshot interface, which answers only the
//                                   desktop's own screenshot tools: this program takes the name
//                                   of one meanwhile. The shell writes the file.
//   screen_shooter kwin FILE.ppm    KWin's ScreenShot2, which sends the pixels down a pipe (it
//                                   lets any program ask where its permission checks are off).
//
// Exits 0 once the file is written.

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The shell learns of a new owner of the name by a signal: the first calls may come before.
bool gnomeScreenshot(sd_bus* bus, const char* file) {
  if (sd_bus_request_name(bus, "org.gnome.Screenshot", 0) < 0) return false;
  for (int attempt = 0; attempt < 50; ++attempt) {
    sd_bus_error error{};  // all null, as SD_BUS_ERROR_NULL (a C compound literal) makes it
    sd_bus_message* reply = nullptr;
    int taken = 0;
    const char* written = nullptr;
    const bool answered =
        sd_bus_call_method(bus, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                           "org.gnome.Shell.Screenshot", "Screenshot", &error, &reply, "bbs", 0, 0,
                           file) >= 0 &&
        sd_bus_message_read(reply, "bs", &taken, &written) >= 0;
    if (!answered) std::fprintf(stderr, "screen_shooter: %s\n", error.message);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    if (answered && taken) return true;
    usleep(100000);
  }
  return false;
}

// What KWin says of the picture it sends: its size, its row length and its QImage format.
struct RawImage {
  std::uint32_t width = 0, height = 0, stride = 0, format = 0;
};

bool readResults(sd_bus_message* reply, RawImage& image) {
  if (sd_bus_message_enter_container(reply, 'a', "{sv}") < 0) return false;
  while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
    const char* key = nullptr;
    if (sd_bus_message_read(reply, "s", &key) < 0) return false;
    std::uint32_t* field = std::strcmp(key, "width") == 0    ? &image.width
                           : std::strcmp(key, "height") == 0 ? &image.height
                           : std::strcmp(key, "stride") == 0 ? &image.stride
                           : std::strcmp(key, "format") == 0 ? &image.format
                                                             : nullptr;
    if (field && sd_bus_message_read(reply, "v", "u", field) >= 0) {
    } else if (sd_bus_message_skip(reply, "v") < 0) {
      return false;
    }
    if (sd_bus_message_exit_container(reply) < 0) return false;
  }
  return sd_bus_message_exit_container(reply) >= 0;
}

// QImage's 32-bit formats: RGB32, ARGB32 and its premultiplied form hold 0xAARRGGBB words (blue
// first in memory here); RGBX8888, RGBA8888 and its premultiplied form hold red first.
bool writePpm(const RawImage& image, const std::vector<unsigned char>& data, const char* file) {
  const bool words = image.format >= 4 && image.format <= 6;
  const bool bytes = image.format >= 16 && image.format <= 18;
  if ((!words && !bytes) || image.stride < image.width * 4 ||
      data.size() < std::size_t{image.stride} * image.height)
    return false;
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const unsigned char* p = &data[std::size_t{y} * image.stride + std::size_t{x} * 4];
      const char rgb[3] = {static_cast<char>(words ? p[2] : p[0]), static_cast<char>(p[1]),
                           static_cast<char>(words ? p[0] : p[2])};
      out.write(rgb, 3);
    }
  return static_cast<bool>(out);
}

// KWin answers first, then writes the pixels and closes its end.
bool kwinScreenshot(sd_bus* bus, const char* file) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  sd_bus_error error{};  // all null, as SD_BUS_ERROR_NULL (a C compound literal) makes it
  sd_bus_message* reply = nullptr;
  const bool answered = sd_bus_call_method(bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                           "org.kde.KWin.ScreenShot2", "CaptureScreen", &error,
                                           &reply, "sa{sv}h", "Virtual-0", 0, pipeEnds[1]) >= 0;
  close(pipeEnds[1]);
  if (!answered) std::fprintf(stderr, "screen_shooter: %s\n", error.message);
  sd_bus_error_free(&error);
  RawImage image;
  const bool described = answered && readResults(reply, image);
  sd_bus_message_unref(reply);
  std::vector<unsigned char> data;
  unsigned char buffer[65536];
  for (ssize_t got; described && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    data.insert(data.end(), buffer, buffer + got);
  close(pipeEnds[0]);
  return described && writePpm(image, data, file);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[1] : "";
  if (kind != "gnome" && kind != "kwin") {
    std::fprintf(stderr, "usage: screen_shooter gnome FILE.png | kwin FILE.ppm\n");
    return 2;
  }
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) {
    std::fprintf(stderr, "screen_shooter: no session bus\n");
    return 1;
  }
  const bool taken = kind == "gnome" ? gnomeScreenshot(bus, argv[2]) : kwinScreenshot(bus, argv[2]);
  sd_bus_flush_close_unref(bus);
  return taken ? 0 : 1;
}
