// The cat's own window over the desktop: the drawn pixels in memory, shown shaped and
// click-through.
#include "platform/x11/desktop_layer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/x11/manager_hints.h"
#include "platform/x11/placement.h"
#include "platform/x11/tick/xcb_replies.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <xcb/shape.h>

namespace tibo::x11 {

namespace {
// Round the drawing the window keeps this size while the drawing fits (the cat's frames do),
// so that following the cat moves it without sizing it; and it stays where it is while the
// drawing is inside it, so that most ticks change only its shape and pixels.
constexpr int kAroundLeast = 64;
// A shaped window is as dear to move as it is to shape: it keeps a larger box round the
// drawing, so that the cat leaves it less often. (With alpha every pixel of the box is
// blended at a move, and the small box costs less.)
constexpr int kShapedAroundLeast = 160;

// The background pixmap is made at least this large: the cat's drawing and a little round it.
constexpr int kPictureLeast = 64;

static_assert(sizeof(XRectangle) == sizeof(xcb_rectangle_t));

bool sameRectangle(const XRectangle& a, const XRectangle& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool sameRuns(const XRectangle* a, const XRectangle* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (a[i].x != b[i].x || a[i].width != b[i].width) return false;
  return true;
}

// Marks the window as a drag-and-drop icon's kind: a small picture that follows the pointer,
// which compositors show without shadow or fading; and says so in the property that picom
// and the compton-era managers read whatever their settings for a kind of window.
void nameWindow(Display* display, Window window, const win::ProgramIdentity& program) {
  setProgramClass(display, window, program);
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const long dnd = static_cast<long>(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DND", False));
  XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dnd), 1);
  const long noShadow = 0;
  XChangeProperty(display, window, XInternAtom(display, "_COMPTON_SHADOW", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&noShadow), 1);
}
}  // namespace

bool DesktopLayer::available(Display* display) {
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XShapeQueryExtension(display, &event, &error)) return false;
  if (!XFixesQueryExtension(display, &event, &error)) return false;
  return XFixesQueryVersion(display, &major, &minor) && major >= 2;
}

DesktopLayer::DesktopLayer(Display* display, int screen, ScreenTransfer& transfer,
                           const win::ProgramIdentity& program)
    : display_(display),
      transfer_(transfer),
      program_(program),
      screen_(clampedRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen))),
      depth_(DefaultDepth(display, screen)),
      root_(static_cast<xcb_window_t>(RootWindow(display, screen))) {
  alphaVisual_ = transfer_.carriesAlpha() ? alphaVisualOf(display_, screen) : nullptr;
  if (alphaVisual_) {
    alphaColormap_ =
        XCreateColormap(display_, RootWindow(display_, screen), alphaVisual_, AllocNone);
    const std::string selection = "_NET_WM_CM_S" + std::to_string(screen);
    compositorSelection_ = XInternAtom(display_, selection.c_str(), False);
  }
  alpha_ = compositorRuns();
  makeWindow();
  // xcb looks the extension up once per connection: now, rather than inside the first tick.
  xcb_get_extension_data(drawing(), &xcb_shape_id);
}

DesktopLayer::~DesktopLayer() {
  dropWindow();
  if (alphaColormap_ != None) XFreeColormap(display_, alphaColormap_);
}

// Whether a compositing manager runs on the screen, where the window could have alpha for it.
bool DesktopLayer::compositorRuns() const {
  return alphaVisual_ && XGetSelectionOwner(display_, compositorSelection_) != None;
}

void DesktopLayer::makeWindow() {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixmap = None;  // until the drawing's pixmap is its background
  attributes.border_pixel = 0;
  attributes.colormap = alphaColormap_;
  window_ = XCreateWindow(
      display_, static_cast<Window>(root_), 0, 0, 1, 1, 0, alpha_ ? kAlphaDepth : CopyFromParent,
      InputOutput, alpha_ ? alphaVisual_ : CopyFromParent,
      CWOverrideRedirect | CWBackPixmap | CWBorderPixel | (alpha_ ? CWColormap : 0), &attributes);
  // No pixel of it takes the pointer: clicks and motion go to what lies under the cat.
  const XserverRegion nothing = XFixesCreateRegion(display_, nullptr, 0);
  XFixesSetWindowShapeRegion(display_, window_, ShapeInput, 0, 0, nothing);
  XFixesDestroyRegion(display_, nothing);
  XShapeCombineRectangles(display_, window_, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, YXBanded);
  sentShape_.clear();
  nameWindow(display_, window_, program_);
  // A compositing manager may learn a window's kind only as it maps it, and work out a shadow
  // from a move before that as if the window had no alpha: shown once now, with nothing in its
  // shape, the manager knows it before it first moves. Then the shape goes: with alpha the
  // manager lets the desktop show through the clear pixels, and a window without a bounding
  // shape costs it far less at every change than one whose shape changes.
  if (alpha_) {
    XMapWindow(display_, window_);
    XUnmapWindow(display_, window_);
    XShapeCombineMask(display_, window_, ShapeBounding, 0, 0, None, ShapeSet);
  }
  // The window goes out first: the drawing's connection draws into it from now on.
  transfer_.link().syncWithMain(display_);
  gc_ = xcb_generate_id(drawing());
  const std::uint32_t noExposures = 0;
  xcb_create_gc(drawing(), gc_, static_cast<xcb_drawable_t>(window_), XCB_GC_GRAPHICS_EXPOSURES,
                &noExposures);
  if (told_) told_(window_);
}

void DesktopLayer::tellWindows(std::function<void(Window)> told) {
  told_ = std::move(told);
  told_(window_);
}

// The window goes with its pixmap and its GC, which have its depth.
void DesktopLayer::dropWindow() {
  xcb_free_gc(drawing(), gc_);
  if (picture_ != None) xcb_free_pixmap(drawing(), static_cast<xcb_pixmap_t>(picture_));
  XDestroyWindow(display_, window_);
  picture_ = None;
  pictureWidth_ = pictureHeight_ = 0;
}

// ---- The drawing in memory ----

// Makes the memory reach over `area` too; what it did not hold is undrawn.
void DesktopLayer::cover(const win::RECT& area) {
  if (bounds_.contains(area)) return;
  const win::RECT grown = bounds_.united(area);
  const int grownWidth = grown.width();
  spare_.resize(static_cast<std::size_t>(grownWidth * grown.height()));
  // Only round what the memory held is filled: it grows by a strip at a time.
  for (int y = grown.top; y < grown.bottom; ++y) {
    Pixel* to = spare_.data() + (y - grown.top) * grownWidth;
    if (y < bounds_.top || y >= bounds_.bottom) {
      std::fill_n(to, grownWidth, kUndrawn);
      continue;
    }
    std::fill_n(to, bounds_.left - grown.left, kUndrawn);
    std::memcpy(to + (bounds_.left - grown.left), row(y) + bounds_.left,
                static_cast<std::size_t>(width()) * sizeof(Pixel));
    std::fill_n(to + (bounds_.right - grown.left), grown.right - bounds_.right, kUndrawn);
  }
  pixels_.swap(spare_);
  bounds_ = grown;
}

void DesktopLayer::touched(const win::RECT& area) { changed_ = changed_.united(area); }

void DesktopLayer::write(const win::RECT& area, const Pixel* pixels, int stride) {
  if (area.empty() || !pixels) return;
  cover(area);
  const auto count = static_cast<std::size_t>(area.width());
  for (int y = area.top; y < area.bottom; ++y)
    std::memcpy(row(y) + area.left, pixels + static_cast<std::ptrdiff_t>(y - area.top) * stride,
                count * sizeof(Pixel));
  touched(area);
}

void DesktopLayer::writeChanges(const win::RECT& area, const Pixel* pixels, int stride) {
  if (area.empty() || !pixels) return;
  const win::RECT changed = changedWithin(area, pixels, stride);
  if (changed.empty()) return;
  write(changed,
        pixels + static_cast<std::ptrdiff_t>(changed.top - area.top) * stride +
            (changed.left - area.left),
        stride);
}

// The bounding box of the pixels of `area` that differ from the memory (undrawn outside it).
// A row is compared in three parts: undrawn left of what the memory holds, the held part, and
// undrawn right of it, so that no pixel's comparison asks where it lies. A changed row is looked
// at from both ends only until a difference, which where the cat moved is at once; an unchanged
// one (most of a sleeping cat's, whose marks alone move) is compared whole.
win::RECT DesktopLayer::changedWithin(const win::RECT& area, const Pixel* pixels,
                                      int stride) const {
  int left = area.right, right = area.left, top = area.bottom, bottom = area.top;
  const int width = area.width();
  const win::RECT held = area.intersected(bounds_);
  for (int y = area.top; y < area.bottom; ++y) {
    const Pixel* now = pixels + static_cast<std::ptrdiff_t>(y - area.top) * stride;
    const RowParts parts = rowParts(y, area, held);
    const int first = firstChange(now, parts, width);
    if (first == width) continue;
    const int last = lastChange(now, parts, width);
    left = std::min(left, area.left + first);
    right = std::max(right, area.left + last + 1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  return left < right ? clampedRect(left, top, right, bottom) : win::RECT{};
}

// Row `y` of `area` against the memory, of which `held` is the part of `area` it holds:
// columns [0, heldFrom) and [heldTo, width) of the row must be undrawn, and [heldFrom, heldTo)
// equal to `held` from its start.
DesktopLayer::RowParts DesktopLayer::rowParts(int y, const win::RECT& area,
                                              const win::RECT& held) const {
  if (y < held.top || y >= held.bottom) return RowParts{nullptr, 0, 0};
  return RowParts{row(y) + held.left, held.left - area.left, held.right - area.left};
}

// The first column that differs, or `width` if none does.
int DesktopLayer::firstChange(const Pixel* now, const RowParts& parts, int width) {
  const auto drawn = [](Pixel p) { return p != kUndrawn; };
  const Pixel* heldEnd = now + parts.heldTo;
  const Pixel* found = std::find_if(now, now + parts.heldFrom, drawn);
  if (found == now + parts.heldFrom) found = std::mismatch(found, heldEnd, parts.held).first;
  if (found == heldEnd) found = std::find_if(heldEnd, now + width, drawn);
  return static_cast<int>(found - now);
}

// The last column that differs, of a row that differs: the same three parts from the right.
int DesktopLayer::lastChange(const Pixel* now, const RowParts& parts, int width) {
  int x = width - 1;
  while (x >= parts.heldTo && now[x] == kUndrawn) --x;
  if (x >= parts.heldTo) return x;
  while (x >= parts.heldFrom && now[x] == parts.held[x - parts.heldFrom]) --x;
  if (x >= parts.heldFrom) return x;
  while (now[x] == kUndrawn) --x;
  return x;
}

void DesktopLayer::fill(const win::RECT& area, Pixel colour) {
  if (area.empty()) return;
  cover(area);
  for (int y = area.top; y < area.bottom; ++y)
    std::fill(row(y) + area.left, row(y) + area.right, colour);
  touched(area);
}

void DesktopLayer::erase(const win::RECT& area) {
  const win::RECT held = area.intersected(bounds_);
  if (held.empty()) return;
  for (int y = held.top; y < held.bottom; ++y)
    std::fill(row(y) + held.left, row(y) + held.right, kUndrawn);
  touched(held);
}

void DesktopLayer::read(const win::RECT& area, Pixel* pixels, int stride) const {
  const win::RECT held = area.intersected(bounds_);
  // Each pixel written once: undrawn round what the memory holds.
  for (int y = area.top; y < area.bottom; ++y) {
    Pixel* to = pixels + static_cast<std::ptrdiff_t>(y - area.top) * stride;
    if (y < held.top || y >= held.bottom) {
      std::fill_n(to, area.width(), kUndrawn);
      continue;
    }
    std::fill_n(to, held.left - area.left, kUndrawn);
    std::memcpy(to + (held.left - area.left), row(y) + held.left,
                static_cast<std::size_t>(held.width()) * sizeof(Pixel));
    std::fill_n(to + (held.right - area.left), area.right - held.right, kUndrawn);
  }
}

// The smallest rectangle holding every drawn pixel.
win::RECT DesktopLayer::drawnBounds() const {
  int left = bounds_.right, right = bounds_.left, top = bounds_.bottom, bottom = bounds_.top;
  for (int y = bounds_.top; y < bounds_.bottom; ++y) {
    const Pixel* line = row(y);
    int x = bounds_.left;
    while (x < bounds_.right && line[x] == kUndrawn) ++x;
    if (x == bounds_.right) continue;
    int last = bounds_.right - 1;
    while (line[last] == kUndrawn) --last;
    left = std::min(left, x);
    right = std::max(right, last + 1);
    top = std::min(top, y);
    bottom = y + 1;
  }
  return left < right ? clampedRect(left, top, right, bottom) : win::RECT{};
}

// Keeps only `kept` (inside the memory): the memory stays as small as the drawing.
void DesktopLayer::cropTo(const win::RECT& kept) {
  if (kept == bounds_) return;
  if (kept.empty()) {
    bounds_ = win::RECT{};
    pixels_.clear();
    return;
  }
  const int keptWidth = kept.width();
  spare_.resize(static_cast<std::size_t>(keptWidth * kept.height()));
  for (int y = kept.top; y < kept.bottom; ++y)
    std::memcpy(spare_.data() + (y - kept.top) * keptWidth, row(y) + kept.left,
                static_cast<std::size_t>(keptWidth) * sizeof(Pixel));
  pixels_.swap(spare_);
  bounds_ = kept;
}

// ---- The window ----

// The tick's requests go through xcb, around Xlib's list of requests (tick_answers.h).
void DesktopLayer::present() {
  if (restackDue_ && mapped_) keepAboveManaged();
  if (changed_.empty()) return;
  const win::RECT drawn = drawnBounds();
  const win::RECT changed = changed_;
  changed_ = win::RECT{};
  // Shown again: with alpha if a compositing manager has come meanwhile, without if it went.
  if (!mapped_ && !drawn.empty() && alphaVisual_ && compositorRuns() != alpha_) {
    dropWindow();
    alpha_ = !alpha_;
    makeWindow();
  }
  if (!alpha_ || drawn.empty()) cropTo(drawn);
  xcb_connection_t* connection = drawing();
  const auto window = static_cast<xcb_window_t>(window_);
  if (drawn.empty()) {
    if (mapped_) xcb_unmap_window(connection, window);
    mapped_ = false;
    return;
  }
  const win::RECT wanted = around(drawn);  // the window moves and sizes with the drawing
  const bool placedAnew = !mapped_ || wanted != placed_;
  holdPicture(wanted.width(), wanted.height());
  // With alpha every pixel of the window shows, the undrawn ones clear: the memory holds the
  // whole window, and what changed in it is sent, erased pixels too.
  const win::RECT kept = alpha_ ? wanted : drawn;
  if (alpha_) {
    cover(wanted);
    cropTo(wanted);
  }
  // The background first, so that what the server paints of a moved window is the new image.
  const win::RECT shown = placedAnew ? kept : changed.intersected(kept);
  sendPixels(shown, wanted);
  // Moved, and sized only when it must.
  const bool sized =
      !mapped_ || wanted.width() != placed_.width() || wanted.height() != placed_.height();
  std::uint32_t values[5];
  std::uint16_t mask = 0;
  int count = 0;
  if (placedAnew) {
    mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    values[count++] = static_cast<std::uint32_t>(static_cast<std::int32_t>(wanted.left));
    values[count++] = static_cast<std::uint32_t>(static_cast<std::int32_t>(wanted.top));
  }
  if (sized) {
    mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    values[count++] = static_cast<std::uint32_t>(wanted.width());
    values[count++] = static_cast<std::uint32_t>(wanted.height());
  }
  if (mask != 0) xcb_configure_window(connection, window, mask, values);
  placed_ = wanted;
  if (!alpha_) sendShape(placed_);
  if (!mapped_) {
    keepAboveManaged();
    xcb_map_window(connection, window);
    mapped_ = true;
  }
  // A moved window keeps its old pixels where it can: the changed part is painted afresh,
  // copied from the background (a copy costs the server less than a repaint from it).
  if (shown.empty()) return;
  const auto sx = static_cast<std::int16_t>(shown.left - placed_.left);
  const auto sy = static_cast<std::int16_t>(shown.top - placed_.top);
  xcb_copy_area(connection, static_cast<xcb_drawable_t>(picture_), window, gc_, sx, sy, sx, sy,
                static_cast<std::uint16_t>(shown.width()),
                static_cast<std::uint16_t>(shown.height()));
}

// Puts the window just above the topmost managed window that is over it, if any: below the
// unmanaged ones (menus) over that. Only when the windows were restacked, or as it shows: it
// costs the server's list of windows, and the attributes of those above this one.
void DesktopLayer::keepAboveManaged() {
  restackDue_ = false;
  xcb_connection_t* connection = drawing();
  const auto window = static_cast<xcb_window_t>(window_);
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root_), nullptr);
  if (!tree) return;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  int own = count;
  for (int i = 0; i < count; ++i)
    if (children[i] == window) own = i;
  // Asked all at once, the answers read in turn: one round trip.
  std::vector<xcb_get_window_attributes_cookie_t> asked;
  for (int i = own + 1; i < count; ++i)
    asked.push_back(xcb_get_window_attributes(connection, children[i]));
  xcb_window_t topmost = XCB_NONE;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, asked[i], nullptr);
    if (attributes && !attributes->override_redirect &&
        attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
        attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
      topmost = children[static_cast<std::size_t>(own) + 1 + i];
    std::free(attributes);
  }
  std::free(tree);
  if (topmost == XCB_NONE) return;
  const std::uint32_t values[] = {topmost, XCB_STACK_MODE_ABOVE};
  xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                       values);
}

// The window's place round `drawn`: where it is while that holds the drawing, else centred on
// it, at least the least size, inside the screen.
win::RECT DesktopLayer::around(const win::RECT& drawn) const {
  if (tight_) return drawn;
  if (mapped_ && placed_.contains(drawn)) return placed_;
  const int least = alpha_ ? kAroundLeast : kShapedAroundLeast;
  const int width = std::max(drawn.width(), least);
  const int height = std::max(drawn.height(), least);
  // Centred on the drawing: the cat may go any way from there.
  const int centredLeft = (drawn.left + drawn.right - width) / 2;
  const int centredTop = (drawn.top + drawn.bottom - height) / 2;
  const int left = std::max<int>(screen_.left, std::min<int>(centredLeft, screen_.right - width));
  const int top = std::max<int>(screen_.top, std::min<int>(centredTop, screen_.bottom - height));
  return clampedRect(left, top, left + width, top + height);
}

// A background pixmap at least `width` by `height`, grown as needed and never shrunk.
void DesktopLayer::holdPicture(int width, int height) {
  if (width <= pictureWidth_ && height <= pictureHeight_) return;
  const int grownWidth = std::max({width, pictureWidth_, kPictureLeast});
  const int grownHeight = std::max({height, pictureHeight_, kPictureLeast});
  xcb_connection_t* connection = drawing();
  const xcb_pixmap_t grown = xcb_generate_id(connection);
  xcb_create_pixmap(connection, static_cast<std::uint8_t>(alpha_ ? kAlphaDepth : depth_), grown,
                    static_cast<xcb_drawable_t>(window_), static_cast<std::uint16_t>(grownWidth),
                    static_cast<std::uint16_t>(grownHeight));
  xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window_), XCB_CW_BACK_PIXMAP,
                               &grown);
  if (picture_ != None) xcb_free_pixmap(connection, static_cast<xcb_pixmap_t>(picture_));
  picture_ = grown;
  pictureWidth_ = grownWidth;
  pictureHeight_ = grownHeight;
}

// The bounding shape: the drawn pixels, a rectangle per run, rows alike merged into bands.
void DesktopLayer::sendShape(const win::RECT& origin) {
  shape_.clear();
  std::size_t bandStart = 0, bandCount = 0;
  for (int y = bounds_.top; y < bounds_.bottom; ++y) {
    const Pixel* line = row(y);
    const std::size_t rowStart = shape_.size();
    for (int x = bounds_.left; x < bounds_.right;) {
      if (line[x] == kUndrawn) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < bounds_.right && line[x] != kUndrawn) ++x;
      shape_.push_back(XRectangle{static_cast<short>(start - origin.left),
                                  static_cast<short>(y - origin.top),
                                  static_cast<unsigned short>(x - start), 1});
    }
    const std::size_t rowCount = shape_.size() - rowStart;
    if (rowCount > 0 && rowCount == bandCount &&
        shape_[bandStart].y + shape_[bandStart].height == y - origin.top &&
        sameRuns(&shape_[bandStart], &shape_[rowStart], rowCount)) {
      shape_.resize(rowStart);
      for (std::size_t i = bandStart; i < rowStart; ++i) ++shape_[i].height;
      continue;
    }
    if (rowCount > 0) {
      bandStart = rowStart;
      bandCount = rowCount;
    }
  }
  // The same outline at the same place (a frame drawn again, a part of the cat repainted) is
  // not sent again: each new shape costs the server the clips of the windows under it.
  if (shape_.size() == sentShape_.size() &&
      std::equal(shape_.begin(), shape_.end(), sentShape_.begin(), sameRectangle))
    return;
  sentShape_.swap(shape_);
  xcb_shape_rectangles(drawing(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                       XCB_CLIP_ORDERING_YX_BANDED, static_cast<xcb_window_t>(window_), 0, 0,
                       static_cast<std::uint32_t>(sentShape_.size()),
                       reinterpret_cast<const xcb_rectangle_t*>(sentShape_.data()));
}

void DesktopLayer::sendPixels(const win::RECT& area, const win::RECT& origin) {
  if (area.empty()) return;
  const int x = area.left - origin.left, y = area.top - origin.top;
  const Pixel* first = row(area.top) + area.left;
  if (alpha_)
    transfer_.putWithAlpha(picture_, gc_, x, y, area.width(), area.height(), first, width(),
                           kUndrawn);
  else
    transfer_.put(picture_, gc_, x, y, area.width(), area.height(), first, width());
}

}  // namespace tibo::x11
