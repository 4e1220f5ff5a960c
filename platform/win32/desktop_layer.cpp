// The cat's own window over the desktop: the drawn pixels in memory, shown layered and
// click-through.
#include "platform/win32/desktop_layer.h"

#include <algorithm>

namespace tibo::win32 {

namespace {
// Drawing calls change only pixels_, a copy of the screen in memory, and mark it changed;
// present() turns that into what the window shows. It shrinks drawn_ to the tight bounds of the
// drawn pixels, copies them with alpha into picture_ and gives that to UpdateLayeredWindow, which
// also moves and sizes the window. Between calls drawn_ may be too large but must not miss a drawn
// pixel, since present() looks nowhere else.
constexpr wchar_t kLayerClass[] = L"TiboDesktopLayer";

// PrintWindow reads the picture the window shows, its alpha with it (WM_PRINTCLIENT).
LRESULT CALLBACK layerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) return HTTRANSPARENT;  // clicks go through to what is under it
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (message == WM_PRINTCLIENT) {
    // The pointer is null until the constructor stores it, which is after the window exists, so
    // messages sent during creation find no layer.
    if (const auto* layer =
            reinterpret_cast<const DesktopLayer*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
      layer->print(reinterpret_cast<HDC>(wParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND makeLayerWindow(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &layerProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kLayerClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when it is registered already
  return CreateWindowExW(
      WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
      kLayerClass, L"Tibo", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
}
}  // namespace

// Members initialise in the order the class declares them, so width_ and height_ are ready when
// pixels_ takes its size from them. A zero or negative size counts as 1.
DesktopLayer::DesktopLayer(HINSTANCE instance, int screenWidth, int screenHeight)
    : window_(makeLayerWindow(instance)),
      width_(std::max(screenWidth, 1)),
      height_(std::max(screenHeight, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_, kUndrawn) {
  if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Measures by placed_, the bounds at the last present(), because drawn_ may have grown since then
// while picture_ still holds the older picture.
void DesktopLayer::print(HDC dc) const {
  if (shown_ && picture_.dc())
    BitBlt(dc, 0, 0, placed_.width(), placed_.height(), picture_.dc(), 0, 0, SRCCOPY);
}

DesktopLayer::~DesktopLayer() {
  if (window_) DestroyWindow(window_);
}

void DesktopLayer::resizeScreen(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, kUndrawn);
  changed_ = !drawn_.empty();
}

win::RECT DesktopLayer::onScreen(const win::RECT& area) const {
  return area.intersected(clampedRect(0, 0, width_, height_));
}

void DesktopLayer::write(const win::RECT& area, const Pixel* pixels, int stride) {
  const win::RECT v = onScreen(area);
  if (v.empty() || !pixels) return;
  for (int y = v.top; y < v.bottom; ++y) {
    // `pixels` belongs to the area's own top left corner, even when that is off the screen, and
    // `stride` counts pixels. With area.left at -3, v.left is 0 and each row is read from its
    // fourth pixel.
    const Pixel* from =
        pixels + static_cast<std::ptrdiff_t>(y - area.top) * stride + (v.left - area.left);
    // Dropping the top byte lets 0xFFFF00FF match kUndrawn, which is compared as a whole value.
    for (int x = v.left; x < v.right; ++x) at(x, y) = from[x - v.left] & 0xFFFFFF;
  }
  drawn_ = drawn_.united(v);
  changed_ = true;
}

void DesktopLayer::fill(const win::RECT& area, Pixel colour) {
  const win::RECT v = onScreen(area);
  if (v.empty()) return;
  for (int y = v.top; y < v.bottom; ++y) std::fill_n(&at(v.left, y), v.width(), colour & 0xFFFFFF);
  // Undrawn pixels outside the drawn bounds were undrawn before.
  if ((colour & 0xFFFFFF) != kUndrawn) drawn_ = drawn_.united(v);
  changed_ = true;
}

// drawn_ keeps its size here; the next present() shrinks it, or hides the window if nothing is
// left.
void DesktopLayer::erase(const win::RECT& area) { fill(area, kUndrawn); }

void DesktopLayer::read(const win::RECT& area, Pixel* pixels, int stride) const {
  if (!pixels) return;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      pixels[static_cast<std::ptrdiff_t>(y - area.top) * stride + (x - area.left)] =
          (x >= 0 && y >= 0 && x < width_ && y < height_) ? at(x, y) : 0;
}

void DesktopLayer::drawIcon(int x, int y, const win::IconResource& icon) {
  if (!icon.argb) return;
  const win::RECT v = onScreen(clampedRect(x, y, x + icon.width, y + icon.height));
  for (int row = v.top; row < v.bottom; ++row)
    for (int column = v.left; column < v.right; ++column) {
      const std::uint32_t argb = icon.argb[(row - y) * icon.width + (column - x)];
      // There is no blending: alpha 0 keeps the pixel below, and any other alpha, even 1, writes
      // the full colour.
      if ((argb >> 24) != 0) at(column, row) = argb & 0xFFFFFF;
    }
  drawn_ = drawn_.united(v);
  changed_ = true;
}

// The bounds of the drawn pixels within `area`.
win::RECT DesktopLayer::drawnWithin(const win::RECT& area) const {
  // The bounds start inside out, so the first drawn pixel sets all four; with none, right stays at
  // or below left and the result is empty. A single pixel at (5, 7) gives 5, 7, 6, 8, as right and
  // bottom are exclusive.
  int left = area.right, right = area.left, top = area.bottom, bottom = area.top;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (at(x, y) != kUndrawn) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
  return right > left ? clampedRect(left, top, right, bottom) : win::RECT{};
}

// The window takes the drawn pixels' bounds: opaque and premultiplied where drawn, clear
// elsewhere.
void DesktopLayer::present() {
  if (!changed_ || !window_) return;
  changed_ = false;
  drawn_ = drawnWithin(drawn_);
  if (drawn_.empty()) {
    if (shown_) ShowWindow(window_, SW_HIDE);
    shown_ = false;
    return;
  }
  if (!picture_.resize(drawn_.width(), drawn_.height())) return;
  // picture_ has exactly the size of drawn_, so its rows follow each other without a gap and one
  // running pointer fills them.
  std::uint32_t* to = picture_.pixels();
  for (int y = drawn_.top; y < drawn_.bottom; ++y)
    for (int x = drawn_.left; x < drawn_.right; ++x) {
      // Premultiplied colour is unchanged at alpha 255, so 0x102030 becomes 0xFF102030. A clear
      // pixel must be 0 in every byte, or its colour would still be added to the screen.
      const Pixel p = at(x, y);
      *to++ = p == kUndrawn ? 0u : (0xFF000000u | p);
    }
  GdiFlush();
  POINT position{drawn_.left, drawn_.top};
  SIZE size{drawn_.width(), drawn_.height()};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(window_, nullptr, &position, &size, picture_.dc(), &origin, 0, &blend,
                      ULW_ALPHA);
  if (!shown_) {
    // Shown only after the picture is set, so it appears with its new content; the zero position
    // and size are ignored because of the flags.
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    shown_ = true;
  }
  placed_ = drawn_;
}

}  // namespace tibo::win32
