// Raster operations on memory bitmaps and on windows through the backend: blits, fills, scrolls.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/core/gdi.h"
#include "platform/core/gdi_state.h"
#include "platform/core/window_pixels.h"

namespace tibo::win {

namespace {

constexpr std::array kRasterOps = {
    RasterOp{SRCCOPY, "SRCCOPY", [](Pixel, Pixel s, Pixel) { return s; }},
    RasterOp{SRCPAINT, "SRCPAINT", [](Pixel d, Pixel s, Pixel) { return d | s; }},
    RasterOp{SRCAND, "SRCAND", [](Pixel d, Pixel s, Pixel) { return d & s; }},
    RasterOp{SRCINVERT, "SRCINVERT", [](Pixel d, Pixel s, Pixel) { return d ^ s; }},
    RasterOp{SRCERASE, "SRCERASE", [](Pixel d, Pixel s, Pixel) { return s & ~d; }},
    RasterOp{NOTSRCCOPY, "NOTSRCCOPY", [](Pixel, Pixel s, Pixel) { return ~s; }},
    RasterOp{NOTSRCERASE, "NOTSRCERASE", [](Pixel d, Pixel s, Pixel) { return ~(d | s); }},
    RasterOp{DSTERASE, "DSTERASE", [](Pixel d, Pixel s, Pixel) { return d & ~s; }},
    RasterOp{MERGEPAINT, "MERGEPAINT", [](Pixel d, Pixel s, Pixel) { return d | ~s; }},
    RasterOp{PATCOPY, "PATCOPY", [](Pixel, Pixel, Pixel p) { return p; }},
    RasterOp{PATINVERT, "PATINVERT", [](Pixel d, Pixel, Pixel p) { return d ^ p; }},
    RasterOp{DSTINVERT, "DSTINVERT", [](Pixel d, Pixel, Pixel) { return ~d; }},
    RasterOp{BLACKNESS, "BLACKNESS", [](Pixel, Pixel, Pixel) { return Pixel{0}; }},
    RasterOp{WHITENESS, "WHITENESS", [](Pixel, Pixel, Pixel) { return ~Pixel{0}; }},
};

// How source pixels change on their way to the destination's format.
enum class Conversion { None, MonochromeToColour, ColourToMonochrome };

// Rows that one raster operation combines: the destination's, in place, and the source's.
struct Rows {
  Pixel* out = nullptr;
  int outStride = 0;
  const Pixel* src = nullptr;  // nullptr when the operation has no source
  int srcStride = 0;
  int width = 0;
  int height = 0;
  Pixel pattern = kBlack;
  Pixel text = kBlack;              // what a monochrome source's black becomes in colour
  Pixel background = kWhite;        // and its white
  Pixel sourceBackground = kWhite;  // the colour that becomes white in monochrome
};

// The colours a source pixel may turn into, held apart from the rows being written.
struct Colours {
  Pixel text;
  Pixel background;
  Pixel sourceBackground;
};

template <Conversion kConversion>
Pixel converted(Pixel s, const Colours& colours) {
  if constexpr (kConversion == Conversion::MonochromeToColour)
    return s == kBlack ? colours.text : colours.background;
  else if constexpr (kConversion == Conversion::ColourToMonochrome)
    return monochromeOf(s, colours.sourceBackground);
  else
    return s;
}

template <Pixel (*kApply)(Pixel, Pixel, Pixel), Conversion kConversion, bool kWithSource>
Pixel combinedPixel(const Pixel* out, const Pixel* src, int x, Pixel pattern,
                    const Colours& colours) {
  Pixel source = kBlack;
  if constexpr (kWithSource) source = converted<kConversion>(src[x], colours);
  return kApply(out[x], source, pattern) & kWhite;
}

// One row: every value the loop reads is a local, and the two rows never overlap (a blit
// within one bitmap copies its source rows aside first). Four pixels a step, computed before
// any is stored, so that the compiler makes each step one vector operation also where it does
// not vectorise loops (-O2).
template <Pixel (*kApply)(Pixel, Pixel, Pixel), Conversion kConversion, bool kWithSource>
void combineRow(Pixel* __restrict out, const Pixel* __restrict src, int width, Pixel pattern,
                Colours colours) {
  constexpr auto pixel = combinedPixel<kApply, kConversion, kWithSource>;
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const Pixel p0 = pixel(out, src, x, pattern, colours);
    const Pixel p1 = pixel(out, src, x + 1, pattern, colours);
    const Pixel p2 = pixel(out, src, x + 2, pattern, colours);
    const Pixel p3 = pixel(out, src, x + 3, pattern, colours);
    out[x] = p0;
    out[x + 1] = p1;
    out[x + 2] = p2;
    out[x + 3] = p3;
  }
  for (; x < width; ++x) out[x] = pixel(out, src, x, pattern, colours);
}

// The row loop of one operation with its formula from the table inlined, so that the hot
// blits (copies, fills, masks) run as plain loops.
template <Pixel (*kApply)(Pixel, Pixel, Pixel), Conversion kConversion, bool kWithSource>
void combineRows(const Rows& rows) {
  const Colours colours{rows.text, rows.background, rows.sourceBackground};
  for (int y = 0; y < rows.height; ++y) {
    Pixel* out = rows.out + static_cast<std::size_t>(y) * rows.outStride;
    const Pixel* src =
        kWithSource ? rows.src + static_cast<std::size_t>(y) * rows.srcStride : nullptr;
    combineRow<kApply, kConversion, kWithSource>(out, src, rows.width, rows.pattern, colours);
  }
}

using RowKernel = void (*)(const Rows&);

template <Conversion kConversion, bool kWithSource, std::size_t... kOp>
constexpr std::array<RowKernel, sizeof...(kOp)> rowKernels(std::index_sequence<kOp...>) {
  return {&combineRows<kRasterOps[kOp].apply, kConversion, kWithSource>...};
}

constexpr auto kEveryOp = std::make_index_sequence<kRasterOps.size()>{};
// By source (none, then each conversion), then by the operation's place in the table.
constexpr std::array kRowKernels = {
    rowKernels<Conversion::None, false>(kEveryOp),
    rowKernels<Conversion::None, true>(kEveryOp),
    rowKernels<Conversion::MonochromeToColour, true>(kEveryOp),
    rowKernels<Conversion::ColourToMonochrome, true>(kEveryOp),
};

RowKernel rowKernelFor(const RasterOp* op, bool withSource, Conversion conversion) {
  const auto source = withSource ? 1 + static_cast<std::size_t>(conversion) : 0;
  for (std::size_t index = 0; index < kRasterOps.size(); ++index)
    if (&kRasterOps[index] == op) return kRowKernels[source][index];
  return nullptr;
}

// Window DCs address 16-bit client coordinates; anything further out is never drawn.
constexpr int kCoordMin = -32768;
constexpr int kCoordMax = 32767;
// Transfers through the backend go in bands of at most this many pixels, so
// that a huge request cannot make a huge scratch buffer; a blit of any
// sensible size is one band, hence one read and one write.
constexpr long kBandPixels = 1L << 21;

int clampCoord(long long v) {
  return static_cast<int>(std::clamp<long long>(v, 2 * kCoordMin, 2 * kCoordMax));
}

WideRect boxOf(long long x, long long y, long long width, long long height) {
  return {clampCoord(x), clampCoord(y), clampCoord(x + width), clampCoord(y + height)};
}

WideRect boxOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

RECT rectOf(const WideRect& b) { return wrappedRect(b.left, b.top, b.right, b.bottom); }

// The smallest box holding what is left of `a` once `b` is taken away.
WideRect boundOfDifference(const WideRect& a, const WideRect& b) {
  const WideRect common = a.intersected(b);
  if (common.empty()) return a;
  WideRect result;
  for (const WideRect& strip : {WideRect{a.left, a.top, a.right, common.top},
                                WideRect{a.left, common.bottom, a.right, a.bottom},
                                WideRect{a.left, common.top, common.left, common.bottom},
                                WideRect{common.right, common.top, a.right, common.bottom}})
    result = result.united(strip);
  return result;
}

// A DC as the raster code sees it: a bitmap in memory, or a window through the backend.
struct Surface {
  DcObject* dc = nullptr;
  BitmapObject* bitmap = nullptr;  // nullptr for a window DC
  WideRect bounds;                 // what may be touched, in the DC's coordinates
  bool monochrome() const { return bitmap != nullptr && bitmap->monochrome; }
  bool sameAs(const Surface& other) const {
    return bitmap != nullptr ? bitmap == other.bitmap
                             : other.bitmap == nullptr && dc->window == other.dc->window;
  }
};

std::optional<Surface> surfaceOf(System& system, HDC handle) {
  DcObject* dc = findDc(system, handle);
  if (dc == nullptr) return std::nullopt;
  if (dc->window != 0) {
    const WideRect space{kCoordMin, kCoordMin, kCoordMax, kCoordMax};
    return Surface{dc, nullptr, dc->clipped ? boxOf(dc->clip).intersected(space) : space};
  }
  BitmapObject* bitmap = findBitmap(system, dc->bitmap);
  if (bitmap == nullptr) return std::nullopt;
  return Surface{dc, bitmap, WideRect{0, 0, bitmap->width, bitmap->height}};
}

void ensureSize(std::vector<Pixel>& buffer, long size) {
  if (static_cast<long>(buffer.size()) < size) buffer.resize(static_cast<std::size_t>(size));
}

// One raster operation over `area` of `dst` (already clipped to both surfaces);
// source point = destination point - (dx, dy).
struct Blit {
  Surface dst;
  WideRect area;
  const Surface* src = nullptr;
  int dx = 0;
  int dy = 0;
  Pixel pattern = kBlack;
  const RasterOp* op = nullptr;
};

class BlitRunner {
 public:
  BlitRunner(System& system, const Blit& blit) : pixels_(system), gdi_(system.gdi()), b_(blit) {
    usesSource_ = ropUsesSource(b_.op->code) && b_.src != nullptr;
    usesDestination_ = ropUsesDestination(b_.op->code);
    if (usesSource_) conversion_ = conversionOf(*b_.src, b_.dst);
    kernel_ = rowKernelFor(b_.op, usesSource_, conversion_);
  }

  void run() {
    const WideRect& area = b_.area;
    const int rowsPerBand =
        static_cast<int>(std::max<long>(1, kBandPixels / std::max(1, area.width())));
    // Within one surface, bands go against the direction of the move so that
    // no band reads a row an earlier band has written.
    const bool bottomUp = usesSource_ && b_.dy > 0 && b_.src->sameAs(b_.dst);
    if (bottomUp) {
      for (int bottom = area.bottom; bottom > area.top; bottom -= rowsPerBand)
        band({area.left, std::max(area.top, bottom - rowsPerBand), area.right, bottom});
    } else {
      for (int top = area.top; top < area.bottom; top += rowsPerBand)
        band({area.left, top, area.right, std::min(area.bottom, top + rowsPerBand)});
    }
  }

 private:
  // A monochrome source meeting black text on white keeps its pixels as they are (its bits are
  // kBlack and kWhite already): the plain kernels then run, as for a colour source.
  static Conversion conversionOf(const Surface& src, const Surface& dst) {
    if (src.monochrome() == dst.monochrome()) return Conversion::None;
    if (!src.monochrome()) return Conversion::ColourToMonochrome;
    const bool asIs = dst.dc->text == kBlack && dst.dc->background == kWhite;
    return asIs ? Conversion::None : Conversion::MonochromeToColour;
  }

  Pixel convert(Pixel s) const {
    switch (conversion_) {
      case Conversion::MonochromeToColour:
        return s == kBlack ? b_.dst.dc->text : b_.dst.dc->background;
      case Conversion::ColourToMonochrome:
        return monochromeOf(s, b_.src->dc->background);
      case Conversion::None:
        break;
    }
    return s;
  }

  // A plain copy: the source's pixels are what the destination gets.
  bool copiesAsIs() const {
    return b_.op->code == SRCCOPY && conversion_ == Conversion::None && usesSource_;
  }
  bool copiesBitmapAsIs() const { return copiesAsIs() && b_.src->bitmap != nullptr; }

  // A window's pixels copied into a bitmap are read straight into its rows.
  void readRowsInto(const WideRect& rows) {
    BitmapObject& to = *b_.dst.bitmap;
    pixels_.read(b_.src->dc->window, rectOf(rows.offset(-b_.dx, -b_.dy)),
                 &to.pixels[static_cast<std::size_t>(rows.top) * to.width + rows.left], to.width);
  }

  // A copy from bitmap to bitmap moves whole rows. Within one bitmap (a scroll) they go in the
  // order that reads no row already written, and a row overlapping itself moves as memmove does.
  void moveRows(const WideRect& rows) {
    BitmapObject& to = *b_.dst.bitmap;
    const BitmapObject& from = *b_.src->bitmap;
    const auto move = [&](int y) {
      std::memmove(
          &to.pixels[static_cast<std::size_t>(y) * to.width + rows.left],
          &from.pixels[static_cast<std::size_t>(y - b_.dy) * from.width + (rows.left - b_.dx)],
          static_cast<std::size_t>(rows.width()) * sizeof(Pixel));
    };
    if (b_.dy > 0) {
      for (int y = rows.bottom - 1; y >= rows.top; --y) move(y);
    } else {
      for (int y = rows.top; y < rows.bottom; ++y) move(y);
    }
  }

  // The source rows of `rows` (destination coordinates); sets the stride.
  const Pixel* sourceRows(const WideRect& rows, int* stride) {
    const WideRect from = rows.offset(-b_.dx, -b_.dy);
    const BitmapObject* bitmap = b_.src->bitmap;
    if (bitmap != nullptr) {
      const Pixel* first =
          &bitmap->pixels[static_cast<std::size_t>(from.top) * bitmap->width + from.left];
      *stride = bitmap->width;
      if (bitmap != b_.dst.bitmap) return first;
      // The same bitmap: take the rows aside before they are overwritten.
      ensureSize(gdi_.sourceScratch, static_cast<long>(from.width()) * from.height());
      for (int y = 0; y < from.height(); ++y)
        std::copy_n(first + static_cast<std::size_t>(y) * bitmap->width, from.width(),
                    &gdi_.sourceScratch[static_cast<std::size_t>(y) * from.width()]);
    } else {
      ensureSize(gdi_.sourceScratch, static_cast<long>(from.width()) * from.height());
      pixels_.read(b_.src->dc->window, rectOf(from), gdi_.sourceScratch.data(), from.width());
    }
    *stride = from.width();
    return gdi_.sourceScratch.data();
  }

  void combine(Pixel* out, int outStride, const Pixel* src, int srcStride, int width,
               int height) const {
    if (kernel_ != nullptr) {
      Rows rows{out,        outStride,       src,
                srcStride,  width,           height,
                b_.pattern, b_.dst.dc->text, b_.dst.dc->background,
                kWhite};
      if (usesSource_) rows.sourceBackground = b_.src->dc->background;
      return kernel_(rows);
    }
    // An operation from outside the table: through its formula, pixel by pixel.
    for (int y = 0; y < height; ++y) {
      Pixel* o = out + static_cast<std::size_t>(y) * outStride;
      const Pixel* s = src != nullptr ? src + static_cast<std::size_t>(y) * srcStride : nullptr;
      for (int x = 0; x < width; ++x)
        o[x] = b_.op->apply(o[x], s != nullptr ? convert(s[x]) : kBlack, b_.pattern) & kWhite;
    }
  }

  void band(const WideRect& rows) {
    if (b_.dst.bitmap != nullptr && copiesBitmapAsIs()) return moveRows(rows);
    if (b_.dst.bitmap != nullptr && copiesAsIs()) return readRowsInto(rows);
    int srcStride = 0;
    const Pixel* src = usesSource_ ? sourceRows(rows, &srcStride) : nullptr;
    const int width = rows.width();
    const int height = rows.height();
    if (BitmapObject* bitmap = b_.dst.bitmap) {
      Pixel* out = &bitmap->pixels[static_cast<std::size_t>(rows.top) * bitmap->width + rows.left];
      combine(out, bitmap->width, src, srcStride, width, height);
      return;
    }
    const HWND window = b_.dst.dc->window;
    if (!usesSource_ && !usesDestination_) {
      pixels_.fill(window, rectOf(rows), b_.op->apply(0, 0, b_.pattern) & kWhite);
      return;
    }
    if (copiesBitmapAsIs()) {  // a bitmap's pixels are already what the window gets
      pixels_.write(window, rectOf(rows), src, srcStride);
      return;
    }
    ensureSize(gdi_.destinationScratch, static_cast<long>(width) * height);
    Pixel* out = gdi_.destinationScratch.data();
    if (usesDestination_) pixels_.read(window, rectOf(rows), out, width);
    combine(out, width, src, srcStride, width, height);
    pixels_.write(window, rectOf(rows), out, width);
  }

  WindowPixels pixels_;
  GdiState& gdi_;
  const Blit& b_;
  bool usesSource_ = false;
  bool usesDestination_ = false;
  Conversion conversion_ = Conversion::None;
  RowKernel kernel_ = nullptr;
};

Pixel patternFor(System& system, const Surface& dst, HBRUSH brush) {
  Pixel colour = kWhite;
  brushPixel(system, brush, &colour);
  return dst.monochrome() ? monochromeOf(colour, dst.dc->background) : colour;
}

// A blit without a source (PatBlt, FillRect) with the given brush.
BOOL patternBlit(System& system, HDC dc, const WideRect& wanted, HBRUSH brush, const RasterOp& op) {
  std::optional<Surface> dst = surfaceOf(system, dc);
  if (!dst) return FALSE;
  Blit blit;
  blit.dst = *dst;
  blit.area = wanted.intersected(dst->bounds);
  blit.pattern = patternFor(system, *dst, brush);
  blit.op = &op;
  if (!blit.area.empty()) BlitRunner(system, blit).run();
  return TRUE;
}

}  // namespace

std::span<const RasterOp> rasterOps() { return kRasterOps; }

const RasterOp* findRasterOp(DWORD code) {
  auto it = std::find_if(kRasterOps.begin(), kRasterOps.end(),
                         [code](const RasterOp& op) { return op.code == code; });
  return it == kRasterOps.end() ? nullptr : &*it;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  System* system = currentSystem();
  const RasterOp* op = findRasterOp(rop);
  if (system == nullptr || op == nullptr || width < 0 || height < 0) return FALSE;
  std::optional<Surface> target = surfaceOf(*system, dst);
  if (!target) return FALSE;
  Blit blit;
  blit.dst = *target;
  blit.area = boxOf(x, y, width, height).intersected(target->bounds);
  blit.op = op;
  std::optional<Surface> source;
  if (ropUsesSource(rop)) {
    source = surfaceOf(*system, src);
    if (!source) return FALSE;
    blit.src = &*source;
    blit.dx = clampCoord(static_cast<long long>(x) - srcX);
    blit.dy = clampCoord(static_cast<long long>(y) - srcY);
    blit.area = blit.area.intersected(source->bounds.offset(blit.dx, blit.dy));
  }
  if (ropUsesPattern(rop)) blit.pattern = patternFor(*system, *target, target->dc->brush);
  if (!blit.area.empty()) BlitRunner(*system, blit).run();
  return TRUE;
}

// Only 1:1 copies: the program never scales.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
  if (width != srcWidth || height != srcHeight) return FALSE;
  return BitBlt(dst, x, y, width, height, src, srcX, srcY, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  System* system = currentSystem();
  const RasterOp* op = findRasterOp(rop);
  if (system == nullptr || op == nullptr || ropUsesSource(rop) || width < 0 || height < 0)
    return FALSE;
  const DcObject* object = findDc(*system, dc);
  if (object == nullptr) return FALSE;
  return patternBlit(*system, dc, boxOf(x, y, width, height), object->brush, *op);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  System* system = currentSystem();
  if (system == nullptr || rect == nullptr || findBrush(*system, brush) == nullptr) return 0;
  return patternBlit(*system, dc, boxOf(*rect), brush, *findRasterOp(PATCOPY));
}

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HANDLE, RECT* update) {
  System* system = currentSystem();
  if (system == nullptr) return FALSE;
  std::optional<Surface> surface = surfaceOf(*system, dc);
  if (!surface) return FALSE;
  WideRect bounds = surface->bounds;
  // An unclipped window DC has no extent of its own; the screen stands in for it.
  if (surface->bitmap == nullptr && !surface->dc->clipped && scroll == nullptr)
    bounds = {0, 0, system->backend().screenWidth(), system->backend().screenHeight()};
  const WideRect moved = scroll != nullptr ? boxOf(*scroll).intersected(bounds) : bounds;
  const WideRect allowed = clip != nullptr ? boxOf(*clip).intersected(bounds) : bounds;
  Blit blit;
  blit.dst = *surface;
  blit.src = &*surface;
  blit.dx = clampCoord(dx);
  blit.dy = clampCoord(dy);
  blit.area = moved.offset(blit.dx, blit.dy).intersected(allowed);
  blit.op = findRasterOp(SRCCOPY);
  if (!blit.area.empty()) BlitRunner(*system, blit).run();
  if (update != nullptr) *update = rectOf(boundOfDifference(moved.intersected(allowed), blit.area));
  return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  constexpr COLORREF kInvalid = 0xFFFFFFFF;
  System* system = currentSystem();
  if (system == nullptr) return 0;
  std::optional<Surface> surface = surfaceOf(*system, dc);
  if (!surface) return 0;
  if (!surface->bounds.contains(x, y)) return kInvalid;
  if (const BitmapObject* bitmap = surface->bitmap)
    return colorrefFromPixel(bitmap->pixels[static_cast<std::size_t>(y) * bitmap->width + x]);
  Pixel pixel = kBlack;
  const RECT one = wrappedRect(x, y, x + 1, y + 1);
  WindowPixels(*system).read(surface->dc->window, one, &pixel, 1);
  return colorrefFromPixel(pixel & kWhite);
}

}  // namespace tibo::win
