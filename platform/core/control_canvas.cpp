// What a control paints on: a memory bitmap of its size, put on its window in one copy when done.
#include "platform/core/control_canvas.h"

#include <algorithm>
#include <vector>

#include "platform/core/gdi.h"
#include "platform/core/gdi_state.h"
#include "platform/core/scale_factor.h"
#include "platform/core/user_state.h"
#include "platform/core/window_pixels.h"

namespace tibo::win {

namespace {

// Lets a control draw in the program's pixels into memory that is scale_ times denser each way.
// The constructor begins the paint and sizes the memory, the drawing methods clip to the canvas
// before they write, and the destructor copies the part inside the paint's clip to the window and
// ends the paint. Shapes are built on fill(), while text positions its glyphs in fine pixels
// itself. wrapText() stands apart and needs only a font to measure with.
RECT clipped(const RECT& area, int width, int height) {
  return area.intersected(wrappedRect(0, 0, width, height));
}

}  // namespace

// The scale is set before the fonts because fineFont_ is chosen by it; this relies on the members'
// order of declaration in the class.
ControlCanvas::ControlCanvas(HWND window, FontAtScale fontAt)
    : window_(window),
      scale_(std::max(1, currentSystem()->backend().pixelScale())),
      font_(fontAt(*currentSystem(), 1)),
      fineFont_(fontAt(*currentSystem(), scale_)) {
  System& system = *currentSystem();
  BeginPaint(window, &paint_);
  if (const WindowRecord* record = findWindow(system, window)) instance_ = record->instance;
  RECT client;
  GetClientRect(window, &client);
  width_ = client.right;
  height_ = client.bottom;
  // Leaving pixels_ empty makes ready() false: drawing then does nothing, but the destructor still
  // ends the paint begun above.
  if (paint_.hdc == 0 || width_ <= 0 || height_ <= 0) return;
  // A client area of 80 by 24 at scale 2 takes 160 * 48 = 7680 pixels. The cast comes first so
  // that the product is not worked out in int.
  pixels_.assign(static_cast<std::size_t>(width_) * height_ * scale_ * scale_, kBlack);
}

// What the paint may touch of the window is the clip of its device context.
ControlCanvas::~ControlCanvas() {
  System& system = *currentSystem();
  const DcObject* dc = findDc(system, paint_.hdc);
  if (ready() && dc != nullptr) {
    RECT area = wrappedRect(0, 0, width_, height_);
    if (dc->clipped) area = area.intersected(dc->clip);
    if (!area.empty()) {
      const int stride = width_ * scale_;
      // The area is in program pixels, the memory in fine ones: with width 80, scale 2, top 3 and
      // left 5, the first pixel is 3 * 2 * 160 + 5 * 2 = 970.
      const Pixel* first = pixels_.data() +
                           static_cast<std::ptrdiff_t>(area.top) * scale_ * stride +
                           area.left * scale_;
      WindowPixels(system).writeFine(window_, area, first, stride);
    }
  }
  EndPaint(window_, &paint_);
}

void ControlCanvas::fill(const RECT& area, Pixel colour) {
  if (!ready()) return;
  // Clipping keeps the writes below within pixels_, so callers may pass areas that overhang the
  // canvas.
  const RECT r = scaledUp(clipped(area, width_, height_), scale_);
  const int stride = width_ * scale_;
  for (int y = r.top; y < r.bottom; ++y)
    std::fill_n(pixels_.data() + static_cast<std::ptrdiff_t>(y) * stride + r.left, r.width(),
                colour);
}

void ControlCanvas::frame(const RECT& area, Pixel colour, int thickness) {
  // Each ring lies one pixel further in, so a thicker frame grows inwards and stays within `area`.
  for (int i = 0; i < thickness; ++i) {
    const int l = area.left + i, t = area.top + i, r = area.right - i, b = area.bottom - i;
    fill(wrappedRect(l, t, r, t + 1), colour);
    fill(wrappedRect(l, b - 1, r, b), colour);
    fill(wrappedRect(l, t, l + 1, b), colour);
    fill(wrappedRect(r - 1, t, r, b), colour);
  }
}

void ControlCanvas::bevel(const RECT& area, bool pressed) {
  const Pixel top = pressed ? kButtonShadow : kButtonLight;
  const Pixel bottom = pressed ? kButtonLight : kButtonShadow;
  const int l = area.left, t = area.top, r = area.right, b = area.bottom;
  fill(wrappedRect(l, t, r, t + 1), top);
  fill(wrappedRect(l, t, l + 1, b), top);
  // Drawn after the top and left edges, so the corners they share take the bottom colour.
  fill(wrappedRect(l, b - 1, r, b), bottom);
  fill(wrappedRect(r - 1, t, r, b), bottom);
}

void ControlCanvas::dottedFrame(const RECT& area) {
  if (!ready()) return;
  // Clipped before the edges are walked, so a frame larger than the canvas shows its mark along
  // the canvas edge.
  const RECT r = clipped(area, width_, height_);
  if (r.empty()) return;
  const auto dot = [&](int x, int y) {
    // The parity of x + y decides, so a corner visited by both loops gets the same answer each
    // time.
    if (((x + y) & 1) == 0) fill(wrappedRect(x, y, x + 1, y + 1), kWindowText);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    dot(x, r.bottom - 1);
  }
  for (int y = r.top; y < r.bottom; ++y) {
    dot(r.left, y);
    dot(r.right - 1, y);
  }
}

// Each character goes where the program's font puts it, so that carets and selections measured
// in that font stay under the text.
void ControlCanvas::text(int x, int y, std::string_view text, Pixel colour, const RECT& clip) {
  if (!ready()) return;
  const RECT fineClip = scaledUp(clipped(clip, width_, height_), scale_);
  const int stride = width_ * scale_;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (x >= clip.right) return;
    fineFont_.draw(pixels_.data(), stride, fineClip, x * scale_, y * scale_, text.substr(i, 1),
                   colour);
    // Advances by the program font's width, not the fine glyph's: a character 6 wide moves the
    // next one 12 fine pixels at scale 2.
    x += font_.width(static_cast<unsigned char>(text[i]));
  }
}

void ControlCanvas::icon(int x, int y, const char* name) {
  if (!ready()) return;
  const IconResource* picture = iconResource(*currentSystem(), LoadIcon(instance_, name));
  if (!picture || !picture->argb) return;
  for (int row = 0; row < picture->height; ++row)
    for (int column = 0; column < picture->width; ++column) {
      const std::uint32_t argb = picture->argb[row * picture->width + column];
      // There is no blending: a pixel below half opacity is left out and what was drawn before
      // shows through.
      if ((argb >> 24) >= 128)  // opaque
        fill(wrappedRect(x + column, y + row, x + column + 1, y + row + 1), argb & kWhite);
    }
}

std::vector<std::string_view> wrapText(const TextFont& font, std::string_view text, int width) {
  // The lines are views into the caller's text, which must outlive them. "a\n\nb" gives "a", an
  // empty line and "b"; a line feed at the very end adds no line, and an empty text gives none.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view paragraph = text.substr(0, feed);
    text = feed == std::string_view::npos ? std::string_view{} : text.substr(feed + 1);
    do {
      std::size_t end = paragraph.size();
      if (font.width(paragraph) > width) {
        // The last blank before the text grows too wide, else the first one after.
        std::size_t fits = std::string_view::npos;
        long used = 0;
        for (std::size_t i = 0; i < paragraph.size(); ++i) {
          // The blank itself need not fit. At 6 pixels a character and a width of 30, "aaa bbb
          // ccc" notes the blank at 3, grows to 36 at the second b of "bbb" and breaks, giving
          // "aaa".
          if (paragraph[i] == ' ' && used <= width) fits = i;
          used += font.width(static_cast<unsigned char>(paragraph[i]));
          if (used > width && fits != std::string_view::npos) break;
        }
        if (fits == std::string_view::npos) fits = paragraph.find(' ');
        if (fits != std::string_view::npos) end = fits;
      }
      lines.push_back(paragraph.substr(0, end));
      // Steps over the blank at the break, so the next line does not start with it.
      paragraph = end < paragraph.size() ? paragraph.substr(end + 1) : std::string_view{};
    } while (!paragraph.empty());
  }
  return lines;
}

}  // namespace tibo::win
