// Reading screen pixels, window properties and the cursor from the X server for the tests.
#include "tests/e2e/desktop_probe.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unordered_map>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace tibo::e2e {

namespace {

// These are compared with the whole 32-bit pixel. They match pictures from grab, whose top byte is
// 0, but not the opaque pixels of grabWindow, which have 0xFF there.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
// Fewer cat-coloured pixels than this are not a cat (every frame has far more).
constexpr int kFewestCatPixels = 12;

// An empty list excludes nothing.
bool inAny(const std::vector<Box>& boxes, int x, int y) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.contains(x, y); });
}

// The 0xRRGGBB value of an image pixel of a 24-bit TrueColor visual with any channel masks.
std::uint32_t rgbOf(const XImage* image, unsigned long pixel) {
  auto channel = [pixel](unsigned long mask) -> std::uint32_t {
    // Without this return a mask of 0 would keep the loop below looking for a set bit that is not
    // there.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long top = mask >> shift;
    // Scales the channel to 0 to 255 whatever its width. With the mask 0xF800 the shift is 11 and
    // `top` is 31, so 31 becomes 255 and 16 becomes 131.
    return static_cast<std::uint32_t>(value * 255 / top);
  };
  return channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
         channel(image->blue_mask);
}

// The children of `parent`, bottom to top; none when the server does not know it (any more).
std::vector<Window> childrenOf(Display* display, Window parent) {
  Window root = 0, above = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &above, &children, &count)) return {};
  // The list belongs to Xlib, so it is copied before it is freed. A window without children gives
  // a null list and a count of 0, which makes an empty vector.
  std::vector<Window> windows(children, children + count);
  if (children) XFree(children);
  return windows;
}

// The first window, level by level down from the root (frames, then clients), for which
// `wanted` holds.
template <typename Wanted>
std::optional<Window> findInTree(Display* display, Wanted wanted) {
  std::vector<Window> level{DefaultRootWindow(display)};
  // Three levels below the root are searched; the root itself is not offered to `wanted`. A whole
  // level is gathered before it is tested, so a match on a frame wins over one on a client inside
  // it.
  for (int depth = 0; depth < 3; ++depth) {
    std::vector<Window> next;
    for (Window parent : level) {
      const std::vector<Window> children = childrenOf(display, parent);
      next.insert(next.end(), children.begin(), children.end());
    }
    for (Window window : next)
      if (wanted(window)) return window;
    level = std::move(next);
  }
  return std::nullopt;
}

// A viewable window on the root: where it is, borders apart, and whether it shows pixels (it
// is not InputOnly).
struct TopLevel {
  Window id = 0;
  Box box;
  int border = 0;
  bool drawn = false;
  // X gives the position of the border's outer corner but a width and height without borders, so
  // both borders are added on the far sides: left 10, width 100 and border 2 give right 114.
  Box withBorders() const {
    return {box.left, box.top, box.right + 2 * border, box.bottom + 2 * border};
  }
  bool coversScreen(const Box& screen) const {
    return box.width() >= screen.width() && box.height() >= screen.height();
  }
};

// The viewable windows on the root, bottom to top.
std::vector<TopLevel> topLevels(Display* display) {
  std::vector<TopLevel> found;
  for (Window window : childrenOf(display, DefaultRootWindow(display))) {
    XWindowAttributes attributes{};
    // A window that closed after it was listed fails the query here and is passed over, as is one
    // that is not mapped on the screen.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
      continue;
    found.push_back({window,
                     {attributes.x, attributes.y, attributes.x + attributes.width,
                      attributes.y + attributes.height},
                     attributes.border_width,
                     attributes.c_class == InputOutput});
  }
  return found;
}

}  // namespace

// Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) about a literal put before a string.
std::string describe(const Box& box) {
  std::string text = "(";
  text.append(std::to_string(box.left)).append(",").append(std::to_string(box.top)).append(")");
  text.append("-(").append(std::to_string(box.right)).append(",");
  return text.append(std::to_string(box.bottom)).append(")");
}

// On a tie the colour that reached the count first wins: A, B, B, A gives B. A picture without
// pixels gives 0.
std::uint32_t Picture::commonest() const {
  std::unordered_map<std::uint32_t, int> counts;
  std::uint32_t best = 0;
  int bestCount = -1;
  for (std::uint32_t pixel : pixels) {
    const int count = ++counts[pixel];
    if (count > bestCount) {
      best = pixel;
      bestCount = count;
    }
  }
  return best;
}

std::optional<Box> catBox(const Picture& picture, std::uint32_t background,
                          const std::vector<Box>& outside) {
  // The box starts inside out, with its left at the right edge and its right at the left edge, so
  // the first pixel found sets all four sides.
  Box box{picture.area.right, picture.area.bottom, picture.area.left, picture.area.top};
  int found = 0;
  for (int y = picture.area.top; y < picture.area.bottom; ++y) {
    for (int x = picture.area.left; x < picture.area.right; ++x) {
      const std::uint32_t pixel = picture.at(x, y);
      // A background that is itself white or black drops out, and the cat is then found by its
      // other colour alone.
      if ((pixel != kWhite && pixel != kBlack) || pixel == background) continue;
      if (inAny(outside, x, y)) continue;
      ++found;
      // Right and bottom are exclusive, hence the + 1: a single pixel at (5,7) gives (5,7)-(6,8).
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  if (found < kFewestCatPixels) return std::nullopt;
  return box;
}

// Looks at the alpha byte, so it is meant for pictures from grabWindow. Those from grab have 0
// there and give nullopt, as does a window that is wholly transparent.
std::optional<Box> shownBox(const Picture& picture) {
  Box box{picture.area.right, picture.area.bottom, picture.area.left, picture.area.top};
  for (int y = picture.area.top; y < picture.area.bottom; ++y)
    for (int x = picture.area.left; x < picture.area.right; ++x)
      if (picture.at(x, y) >> 24 != 0)
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
  if (box.empty()) return std::nullopt;
  return box;
}

// Both pictures are addressed in screen coordinates, so they may cover different areas; what lies
// in one of them alone is not counted.
int differingPixels(const Picture& before, const Picture& after, const std::vector<Box>& outside) {
  int count = 0;
  for (int y = before.area.top; y < before.area.bottom; ++y)
    for (int x = before.area.left; x < before.area.right; ++x)
      if (after.area.contains(x, y) && !inAny(outside, x, y) && before.at(x, y) != after.at(x, y))
        ++count;
  return count;
}

Box differingArea(const Picture& before, const Picture& after, const std::vector<Box>& outside) {
  Box area{before.area.right, before.area.bottom, before.area.left, before.area.top};
  for (int y = before.area.top; y < before.area.bottom; ++y)
    for (int x = before.area.left; x < before.area.right; ++x)
      if (after.area.contains(x, y) && !inAny(outside, x, y) && before.at(x, y) != after.at(x, y))
        area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x + 1),
                std::max(area.bottom, y + 1)};
  // Without a difference the box is still inside out, so an empty default box is returned in its
  // place.
  return area.empty() ? Box{} : area;
}

bool writePng(const Picture& picture, const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero. The
  // writing is skipped, `written` stays false, and the cleanup below still runs.
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    const auto width = static_cast<png_uint_32>(picture.area.width());
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(picture.area.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(width * 3);
    for (int y = picture.area.top; y < picture.area.bottom; ++y) {
      for (int x = picture.area.left; x < picture.area.right; ++x) {
        const std::uint32_t pixel = picture.at(x, y);
        // The picture is addressed in screen coordinates and the row from 0, so the area's left
        // edge is taken off.
        png_byte* out = &row[static_cast<std::size_t>(x - picture.area.left) * 3];
        // Red, green and blue are written in this order; an alpha byte in the pixel's top 8 bits
        // is dropped.
        out[0] = static_cast<png_byte>(pixel >> 16);
        out[1] = static_cast<png_byte>(pixel >> 8);
        out[2] = static_cast<png_byte>(pixel);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return written;
}

namespace {
// A window may go between being listed and being looked at (a dialog that closes): what is
// asked of it then reads as nothing, instead of ending the test.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

DesktopProbe::DesktopProbe(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str())) {
  // Xlib keeps one error handler for the whole process, so this also holds for other connections
  // in the test program.
  XSetErrorHandler(ignoreErrors);
}

DesktopProbe::~DesktopProbe() {
  if (display_) XCloseDisplay(display_);
}

// Read from the server each time: the screen may change its size.
Box DesktopProbe::screen() const {
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display_, DefaultRootWindow(display_), &root, &x, &y, &width, &height, &border,
                    &depth))
    return {};
  return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

Picture DesktopProbe::grab(const Box& area) {
  Picture picture;
  // XGetImage fails for a rectangle that leaves the screen, so the area is cut first:
  // (-10,0)-(50,50) becomes (0,0)-(50,50). The picture's own area tells the caller what was really
  // read.
  const Box clipped{std::max(area.left, 0), std::max(area.top, 0),
                    std::min(area.right, screen().right), std::min(area.bottom, screen().bottom)};
  if (clipped.empty()) return picture;
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), clipped.left, clipped.top,
                            static_cast<unsigned>(clipped.width()),
                            static_cast<unsigned>(clipped.height()), AllPlanes, ZPixmap);
  // A failed read leaves the picture with no pixels and its default area, which callers can test
  // for.
  if (!image) return picture;
  picture.area = clipped;
  picture.pixels.reserve(static_cast<std::size_t>(clipped.width() * clipped.height()));
  for (int y = 0; y < clipped.height(); ++y)
    for (int x = 0; x < clipped.width(); ++x)
      picture.pixels.push_back(rgbOf(image, XGetPixel(image, x, y)));
  XDestroyImage(image);
  return picture;
}

Picture DesktopProbe::grabWindow(WindowId window) {
  Picture picture;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return picture;
  // Reads from the window itself, so the coordinates start at its inner corner, without the
  // border. An unmapped window makes the request fail and the picture stays empty.
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return picture;
  int left = 0, top = 0;
  Window child = 0;
  // The area is given in screen coordinates, as in grab, so that boxes found in either kind of
  // picture can be compared.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &left, &top, &child);
  picture.area = {left, top, left + attributes.width, top + attributes.height};
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // A 32-bit deep window has its alpha in the top byte. Any other depth has none and counts as
      // opaque, so shownBox then finds the whole window.
      const std::uint32_t alpha =
          attributes.depth == 32 ? static_cast<std::uint32_t>(pixel >> 24 & 0xFF) : 0xFF;
      picture.pixels.push_back(alpha << 24 | rgbOf(image, pixel));
    }
  XDestroyImage(image);
  return picture;
}

// Relies on the window manager's list on the root; without one the result is empty, which
// viewableFrames takes as its sign to look for itself.
std::vector<WindowId> DesktopProbe::clients() {
  std::vector<WindowId> windows;
  for (long id : cardinals(DefaultRootWindow(display_), "_NET_CLIENT_LIST"))
    windows.push_back(static_cast<WindowId>(id));
  return windows;
}

std::optional<WindowId> DesktopProbe::clientTitled(const std::string& title, long pid) {
  for (WindowId window : clients()) {
    // The process must match as well as the title, so an equal title from another run is not
    // taken. A window without a process id does not match.
    const std::vector<long> owner = cardinals(window, "_NET_WM_PID");
    if (text(window, "_NET_WM_NAME") == title && owner.size() == 1 && owner[0] == pid)
      return window;
  }
  return std::nullopt;
}

// Searches the window tree instead of the manager's list, and by WM_NAME, so it also finds windows
// that the manager does not list.
std::optional<WindowId> DesktopProbe::windowTitled(const std::string& title, long pid) {
  return findInTree(display_, [&](Window window) {
    const std::vector<long> owner = cardinals(window, "_NET_WM_PID");
    return text(window, "WM_NAME") == title && owner.size() == 1 && owner[0] == pid;
  });
}

// The owner must not be 0: transientFor gives 0 for a window without the hint, so any such
// viewable window would match.
std::optional<WindowId> DesktopProbe::viewableDialogOf(WindowId owner) {
  return findInTree(
      display_, [&](Window window) { return transientFor(window) == owner && viewable(window); });
}

std::string DesktopProbe::text(WindowId window, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::string value;
  // The length is counted in units of 4 bytes, so at most 16384 bytes are read and a longer text
  // is cut. A missing property succeeds without content and reads as an empty string.
  if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 4096, False,
                         AnyPropertyType, &type, &format, &count, &remaining, &data) == Success &&
      data) {
    // Copied by count, not up to a NUL, because wmClass needs the NULs inside the value.
    if (format == 8) value.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return value;
}

bool DesktopProbe::managerSupports(const char* hint) {
  const std::vector<long> supported = cardinals(DefaultRootWindow(display_), "_NET_SUPPORTED");
  // The property lists atoms, which cardinals hands over as longs; the wanted atom is converted to
  // match.
  return std::find(supported.begin(), supported.end(), static_cast<long>(atom(hint))) !=
         supported.end();
}

std::vector<long> DesktopProbe::cardinals(WindowId window, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Any property type is accepted, so this serves atoms and window ids as well as numbers. Missing
  // properties and those of another format come back as an empty list.
  if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1 << 20,
                         False, AnyPropertyType, &type, &format, &count, &remaining,
                         &data) == Success &&
      data) {
    // Format 32 comes as longs, whatever their size (ICCCM, Xlib).
    if (format == 32)
      values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    XFree(data);
  }
  return values;
}

std::vector<std::string> DesktopProbe::wmClass(WindowId window) {
  const std::string both = text(window, "WM_CLASS");
  std::vector<std::string> parts;
  std::size_t begin = 0;
  while (begin < both.size()) {
    // Each part ends at a NUL or at the end of the text. For "a", NUL, "b", NUL the parts are "a"
    // and "b"; the index then equals the size, so the last NUL adds no empty part.
    const std::size_t end = std::min(both.find('\0', begin), both.size());
    parts.push_back(both.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

// False both for a window that does not list the protocol and for one that has gone.
bool DesktopProbe::hasProtocol(WindowId window, const char* protocol) {
  const Atom wanted = XInternAtom(display_, protocol, False);
  for (long atom : cardinals(window, "WM_PROTOCOLS"))
    if (static_cast<Atom>(atom) == wanted) return true;
  return false;
}

std::pair<int, int> DesktopProbe::iconPixmapDepths(WindowId window) {
  XWMHints* hints = XGetWMHints(display_, window);
  if (!hints) return {0, 0};
  const auto depthOf = [&](long flag, Pixmap pixmap) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // A hint's field has a meaning only when its flag is set, so the flag is tested before the
    // pixmap. A pixmap the server no longer knows gives 0 too.
    if (!(hints->flags & flag) || pixmap == 0 ||
        !XGetGeometry(display_, pixmap, &root, &x, &y, &width, &height, &border, &depth))
      return 0;
    return static_cast<int>(depth);
  };
  const std::pair<int, int> depths{depthOf(IconPixmapHint, hints->icon_pixmap),
                                   depthOf(IconMaskHint, hints->icon_mask)};
  XFree(hints);
  return depths;
}

int DesktopProbe::wmState(WindowId window) {
  const std::vector<long> state = cardinals(window, "WM_STATE");
  // The first value is the state, and 0 is also ICCCM's withdrawn state, so a window without the
  // property reads as withdrawn.
  return state.empty() ? 0 : static_cast<int>(state[0]);
}

bool DesktopProbe::viewable(WindowId window) {
  XWindowAttributes attributes{};
  // Viewable means that the window and all its ancestors are mapped, so a mapped client in an
  // unmapped frame does not count.
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

Box DesktopProbe::clientRect(WindowId window) {
  Window root = 0, child = 0;
  int x = 0, y = 0, rootX = 0, rootY = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth)) return {};
  // XGetGeometry gives a position relative to the parent, which may be the manager's frame, so the
  // window's inner corner is translated to the root instead.
  XTranslateCoordinates(display_, window, root, 0, 0, &rootX, &rootY, &child);
  return {rootX, rootY, rootX + static_cast<int>(width), rootY + static_cast<int>(height)};
}

Box DesktopProbe::pointerAt() {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y,
                &mask);
  // A box without width or height: its left and top are the pointer's position.
  return {rootX, rootY, rootX, rootY};
}

Box DesktopProbe::outerRect(WindowId window) {
  Box box = clientRect(window);
  const std::vector<long> frame = cardinals(window, "_NET_FRAME_EXTENTS");  // l, r, t, b
  // Without frame extents the client's own rectangle is the result. With extents 4, 4, 24, 4 the
  // client (100,100)-(300,200) gives (96,76)-(304,204).
  if (frame.size() == 4) {
    box.left -= static_cast<int>(frame[0]);
    box.right += static_cast<int>(frame[1]);
    box.top -= static_cast<int>(frame[2]);
    box.bottom += static_cast<int>(frame[3]);
  }
  return box;
}

std::vector<Box> DesktopProbe::viewableFrames() {
  std::vector<Box> frames;
  const std::vector<WindowId> managed = clients();
  for (WindowId window : managed)
    if (viewable(window)) frames.push_back(outerRect(window));
  // A list whose windows are all hidden still counts as a list and gives no frames; the search
  // below runs when the list is empty or missing.
  if (!managed.empty()) return frames;
  // A window manager that keeps no list (twm): the windows it holds, frames and icons, are
  // those on the root that are neither unmanaged nor tibo's.
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
    return frames;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, children[i], &attributes) ||
        attributes.map_state != IsViewable || attributes.c_class != InputOutput ||
        attributes.override_redirect)
      continue;
    const std::vector<std::string> names = wmClass(children[i]);
    if (!names.empty() && names[0] == "tibo") continue;
    // A window over the whole screen would hide all others from a comparison by area, so it is not
    // taken for a frame.
    if (attributes.width >= screen().width() && attributes.height >= screen().height()) continue;
    const int border = attributes.border_width;
    // The attributes leave out the border, so it is added twice to reach the outer edge on the
    // right and at the bottom.
    frames.push_back({attributes.x, attributes.y, attributes.x + attributes.width + 2 * border,
                      attributes.y + attributes.height + 2 * border});
  }
  if (children) XFree(children);
  return frames;
}

namespace {
// X errors seen while the cursor is asked for, instead of the default handler's exit.
int cursorErrors = 0;
// Stands in for ignoreErrors while the cursor is read, because there an error must be noticed and
// not just passed over.
int countCursorError(Display*, XErrorEvent*) {
  ++cursorErrors;
  return 0;
}
}  // namespace

PointerImage DesktopProbe::cursor() {
  PointerImage shape;
  // Errors of earlier requests arrive during this sync, while the old handler is still in place,
  // so they are not put down to the cursor request.
  XSync(display_, False);
  const int errorsBefore = cursorErrors;
  const auto previous = XSetErrorHandler(countCursorError);
  XFixesCursorImage* image = XFixesGetCursorImage(display_);
  XSync(display_, False);
  XSetErrorHandler(previous);
  // An image that came along with an error is not used; it is freed and reported as no image.
  if (image && cursorErrors != errorsBefore) {
    XFree(image);
    image = nullptr;
  }
  if (!image) return shape;  // 0 by 0: no cursor image could be had
  shape.width = image->width;
  shape.height = image->height;
  shape.xHot = image->xhot;
  shape.yHot = image->yhot;
  shape.pixels.assign(image->pixels, image->pixels + image->width * image->height);
  XFree(image);
  return shape;
}

void DesktopProbe::clearRootCursor() {
  const Window root = DefaultRootWindow(display_);
  // This removes the cursor set for the window. One set through XInput2 for a single pointer takes
  // precedence over it, so the loop below removes those for each master pointer.
  XUndefineCursor(display_, root);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display_, XIAllMasterDevices, &count);
  // The query returns master keyboards too, and these have no cursor.
  for (int i = 0; i < count; ++i)
    if (devices[i].use == XIMasterPointer) XIUndefineCursor(display_, devices[i].deviceid, root);
  if (devices) XIFreeDeviceInfo(devices);
  XSync(display_, False);
}

namespace {
// The desktop's tile: blue, two green squares, a red-brown dot.
constexpr int kTile = 24;
// None of the colours is white or black, so catBox does not take the bare desktop for part of a
// cat.
constexpr std::uint32_t kTileBlue = 0x3C6EAA, kTileGreen = 0x5A9650, kTileDot = 0xB45A3C;
// With a tile of 24 this is (3,15)-(8,20), inside the blue lower left quarter.
constexpr Box kTileDotBox{3, kTile / 2 + 3, 8, kTile / 2 + 8};

// Has to agree with what paintDesktopPattern draws. (30,5) falls on (6,5) of the tile, where both
// are below 12, so it is green; (30,40) falls on (6,16), inside the dot; (2,14) is blue.
std::uint32_t patternAt(int x, int y) {
  x %= kTile;
  y %= kTile;
  if (kTileDotBox.contains(x, y)) return kTileDot;
  return (x < kTile / 2) == (y < kTile / 2) ? kTileGreen : kTileBlue;
}
}  // namespace

void DesktopProbe::paintDesktopPattern() {
  const Window root = DefaultRootWindow(display_);
  const int screen = DefaultScreen(display_);
  Pixmap tile = XCreatePixmap(display_, root, kTile, kTile,
                              static_cast<unsigned>(DefaultDepth(display_, screen)));
  GC gc = XCreateGC(display_, tile, 0, nullptr);
  // The colours are used directly as pixel values, which fits a visual with red, green and blue in
  // the bytes of 0xRRGGBB.
  XSetForeground(display_, gc, kTileBlue);
  XFillRectangle(display_, tile, gc, 0, 0, kTile, kTile);
  XSetForeground(display_, gc, kTileGreen);
  XFillRectangle(display_, tile, gc, 0, 0, kTile / 2, kTile / 2);
  XFillRectangle(display_, tile, gc, kTile / 2, kTile / 2, kTile / 2, kTile / 2);
  // Drawn last, because it lies on top of the blue and would be lost under a later fill.
  XSetForeground(display_, gc, kTileDot);
  XFillRectangle(display_, tile, gc, kTileDotBox.left, kTileDotBox.top,
                 static_cast<unsigned>(kTileDotBox.width()),
                 static_cast<unsigned>(kTileDotBox.height()));
  XFreeGC(display_, gc);
  XSetWindowBackgroundPixmap(display_, root, tile);
  // Setting a background does not repaint what is already on the screen; clearing the window does.
  XClearWindow(display_, root);
  // A compositor paints the desktop from the pixmap these name, which lives as long as this
  // connection.
  const long id = static_cast<long>(tile);
  for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
    XChangeProperty(display_, root, XInternAtom(display_, name, False), XA_PIXMAP, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
  XSync(display_, False);
}

bool DesktopProbe::showsDesktopPattern() {
  // Pixels inside these boxes are not compared, so the pattern has to show only where no window
  // lies.
  const std::vector<Box> windows = windowsOnTheDesktop();
  const Picture picture = grabScreen();
  // An empty or cut picture, from a failed read or a screen that changed its size, counts as not
  // showing the pattern.
  if (picture.area != screen()) return false;
  for (int y = picture.area.top; y < picture.area.bottom; ++y)
    for (int x = picture.area.left; x < picture.area.right; ++x)
      if (picture.at(x, y) != patternAt(x, y) && !inAny(windows, x, y)) return false;
  return true;
}

std::vector<Box> DesktopProbe::windowsOnTheDesktop() {
  // A compositor's window over the whole screen shows the desktop itself.
  std::vector<Box> found;
  for (const TopLevel& window : topLevels(display_))
    if (window.drawn && !window.coversScreen(screen())) found.push_back(window.withBorders());
  return found;
}

unsigned long DesktopProbe::atom(const char* name) { return XInternAtom(display_, name, False); }

WindowId DesktopProbe::transientFor(WindowId window) {
  Window owner = 0;
  // 0 stands for a window that has no owner or has gone.
  return XGetTransientForHint(display_, window, &owner) ? owner : 0;
}

WindowId DesktopProbe::focus() {
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(display_, &focused, &revert);
  // Besides a window this may be 0 for no focus, or 1 (PointerRoot) when the focus follows the
  // pointer.
  return focused;
}

WindowId DesktopProbe::openWindow(const Box& at, std::uint32_t colour, bool unmanaged) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = colour;
  // An unmanaged window is mapped without the window manager, which gives it no frame and does not
  // place it.
  attributes.override_redirect = unmanaged ? True : False;
  attributes.event_mask = ButtonPressMask | StructureNotifyMask;
  const Window window = XCreateWindow(
      display_, DefaultRootWindow(display_), at.left, at.top, static_cast<unsigned>(at.width()),
      static_cast<unsigned>(at.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  XSizeHints hints{};
  // Marks position and size as the user's choice, which asks a window manager to keep them instead
  // of placing the window itself.
  hints.flags = USPosition | USSize;
  hints.x = at.left;
  hints.y = at.top;
  hints.width = at.width();
  hints.height = at.height();
  XSetWMNormalHints(display_, window, &hints);
  XMapRaised(display_, window);
  // buttonPresses counts for the windows in this list alone, so the window is entered before
  // anyone can click on it.
  presses_.emplace_back(window, 0);
  // MapNotify, then viewable (a managed window's frame is mapped after it).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The manager may map the window at any later time, so the state is polled every 10 ms. The
  // result is 0 if it is not viewable within 10 seconds.
  while (std::chrono::steady_clock::now() < deadline) {
    XSync(display_, False);
    if (viewable(window)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

int DesktopProbe::buttonPresses(WindowId window) {
  XEvent event;
  // Takes all waiting presses off the queue and books each to its own window, so asking about one
  // window loses nothing of another's. Counts add up from the opening of the window, not from the
  // last call.
  while (XCheckMaskEvent(display_, ButtonPressMask, &event))
    for (auto& [id, count] : presses_)
      if (id == event.xbutton.window) ++count;
  for (const auto& [id, count] : presses_)
    if (id == window) return count;
  return 0;
}

int DesktopProbe::configureEventsWithin(WindowId window, int ms) {
  // Replaces this connection's event mask on the window and ends with none, so a window from
  // openWindow would no longer report its button presses afterwards.
  XSelectInput(display_, window, StructureNotifyMask);
  // The server must know of the selection before the wait begins, or early changes would be
  // missed.
  XSync(display_, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  XSelectInput(display_, window, NoEventMask);
  // Brings every event sent so far into the local queue, which the loop then reads without
  // waiting.
  XSync(display_, False);
  int count = 0;
  XEvent event;
  while (XCheckWindowEvent(display_, window, StructureNotifyMask, &event))
    count += event.type == ConfigureNotify;
  return count;
}

bool DesktopProbe::isTibos(WindowId window) {
  const std::vector<std::string> names = wmClass(window);
  // The first part of WM_CLASS is the instance name; a window without the property is not counted
  // as tibo's.
  return !names.empty() && names[0] == "tibo";
}

std::vector<Box> DesktopProbe::tiboWindows() {
  std::vector<Box> found;
  for (const TopLevel& window : topLevels(display_))
    if (isTibos(window.id)) found.push_back(window.box);
  return found;
}

std::vector<WindowId> DesktopProbe::tiboWindowIds() {
  std::vector<WindowId> found;
  for (const TopLevel& window : topLevels(display_))
    if (isTibos(window.id)) found.push_back(window.id);
  return found;
}

// The flags start as False, so a window that has gone reads as not shaped.
bool DesktopProbe::boundingShaped(WindowId window) {
  Bool bounding = False, clip = False;
  int x = 0, y = 0, clipX = 0, clipY = 0;
  unsigned width = 0, height = 0, clipWidth = 0, clipHeight = 0;
  XShapeQueryExtents(display_, window, &bounding, &x, &y, &width, &height, &clip, &clipX, &clipY,
                     &clipWidth, &clipHeight);
  return bounding;
}

bool DesktopProbe::compositorRuns() {
  // A compositor announces itself by owning this selection; S0 stands for screen 0, so other
  // screens are not asked about.
  return XGetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", False)) != 0;
}

std::optional<WindowId> DesktopProbe::desktopCatWindow() {
  // The type list must hold exactly this one type; a window that names further types is passed
  // over.
  const long dnd = static_cast<long>(atom("_NET_WM_WINDOW_TYPE_DND"));
  for (const TopLevel& window : topLevels(display_))
    if (isTibos(window.id) && cardinals(window.id, "_NET_WM_WINDOW_TYPE") == std::vector{dnd})
      return window.id;
  return std::nullopt;
}

std::vector<Box> DesktopProbe::unmanagedWindows() {
  const std::vector<Box> frames = viewableFrames();
  // Leaves out the windows of a compositor too: one pixel, or the whole screen.
  std::vector<Box> found;
  // Compares rectangles, not ids, since viewableFrames returns boxes only: a window whose box
  // equals a frame's is taken to be that frame.
  for (const TopLevel& window : topLevels(display_))
    if (window.drawn && !isTibos(window.id) && window.box.width() > 1 && window.box.height() > 1 &&
        !window.coversScreen(screen()) &&
        std::find(frames.begin(), frames.end(), window.box) == frames.end())
      found.push_back(window.box);
  return found;
}

void DesktopProbe::destroyWindow(WindowId window) {
  XDestroyWindow(display_, window);
  // The counter goes with the window, so an id that the server later gives out again does not
  // start with old presses.
  std::erase_if(presses_, [&](const auto& entry) { return entry.first == window; });
  XSync(display_, False);
}

void DesktopProbe::closeWindow(WindowId window) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = CurrentTime;
  message.xclient.data.l[1] = 2;  // from a pager or the user's own tool
  // Sent to the root with these masks, the message reaches the window manager, which does the
  // closing. The sync below does not wait for that, so the window may still be there on return.
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XSync(display_, False);
}

bool DesktopProbe::popupMenuShown() { return popupMenu().has_value(); }

std::optional<Box> DesktopProbe::popupMenu() {
  const long menu = static_cast<long>(atom("_NET_WM_WINDOW_TYPE_POPUP_MENU"));
  for (const TopLevel& window : topLevels(display_)) {
    const std::vector<long> types = cardinals(window.id, "_NET_WM_WINDOW_TYPE");
    // A window may list several types in order of preference, so the menu type is accepted at any
    // place.
    if (std::find(types.begin(), types.end(), menu) != types.end()) {
      const Box& b = window.box;  // inside its border
      // Both corners move by one border width, which keeps the size: (10,10)-(110,60) with a
      // border of 1 becomes (11,11)-(111,61).
      return Box{b.left + window.border, b.top + window.border, b.right + window.border,
                 b.bottom + window.border};
    }
  }
  return std::nullopt;
}

void DesktopProbe::ownSelections(const std::string& prefix, int count) {
  // The window is never mapped; it exists because a selection needs an owner, and ownership lasts
  // until another client takes it or this connection closes.
  const Window owner =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  for (int i = 0; i < count; ++i) {
    // Names run from 0 to count - 1, so a count of 2 takes the prefix followed by 0 and by 1.
    const std::string name = prefix + std::to_string(i);
    XSetSelectionOwner(display_, XInternAtom(display_, name.c_str(), False), owner, CurrentTime);
  }
  XSync(display_, False);
}

// Sends what is buffered and waits until the server has handled it, so effects of earlier calls
// can be relied on afterwards.
void DesktopProbe::sync() { XSync(display_, False); }

}  // namespace tibo::e2e
