// The text that the user last copied: the CLIPBOARD selection, else PRIMARY, asked for with a
// bounded wait.
#include "platform/x11/clipboard.h"

#include <poll.h>

#include <chrono>

#include "platform/x11/monotonic_clock.h"

#include <X11/Xatom.h>

namespace tibo::x11 {

namespace {

// Waits for the owner's answer: the SelectionNotify event for `requestor`.
bool waitForAnswer(Display* display, Window requestor, int waitMs, XEvent* answer) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (XCheckTypedWindowEvent(display, requestor, SelectionNotify, answer)) return true;
    const long left = waitMs - millisecondsSince(start);
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

// One selection as text; nothing when it has no owner, no text, or is sent in pieces (INCR).
bool readSelection(const Connection& connection, Atom selection, Window requestor, int waitMs,
                   std::string* text) {
  Display* display = connection.display();
  if (XGetSelectionOwner(display, selection) == None) return false;
  const Atom property = connection.intern("TIBO_PASTE");
  const Atom utf8 = connection.atoms().utf8String;
  XConvertSelection(display, selection, utf8, property, requestor, CurrentTime);
  XFlush(display);
  XEvent answer;
  if (!waitForAnswer(display, requestor, waitMs, &answer) || answer.xselection.property == None)
    return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const long kLongest = 1L << 24;  // in 32-bit units: far more than a paste needs
  const int status = XGetWindowProperty(display, requestor, property, 0, kLongest, True,
                                        AnyPropertyType, &type, &format, &count, &after, &data);
  const bool usable =
      status == Success && data != nullptr && format == 8 && (type == utf8 || type == XA_STRING);
  if (usable) {
    const std::string raw(reinterpret_cast<const char*>(data), count);
    *text = type == utf8 ? latin1FromUtf8(raw) : raw;
  }
  if (data) XFree(data);
  return usable;
}

}  // namespace

std::string latin1FromUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 1;
    unsigned long code = lead;
    if (lead >= 0xF0)
      length = 4, code = lead & 0x07;
    else if (lead >= 0xE0)
      length = 3, code = lead & 0x0F;
    else if (lead >= 0xC0)
      length = 2, code = lead & 0x1F;
    else if (lead >= 0x80)
      length = 1, code = '?';  // a stray continuation byte
    for (int k = 1; k < length; ++k) {
      const auto next = i + static_cast<std::size_t>(k) < text.size()
                            ? static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)])
                            : 0;
      if ((next & 0xC0) != 0x80) {  // cut short
        length = k;
        code = '?';
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    out += code <= 0xFF ? static_cast<char>(code) : '?';
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string readClipboard(const Connection& connection, Window requestor, int waitMs) {
  std::string text;
  if (readSelection(connection, connection.intern("CLIPBOARD"), requestor, waitMs, &text))
    return text;
  if (readSelection(connection, XA_PRIMARY, requestor, waitMs, &text)) return text;
  return {};
}

}  // namespace tibo::x11
