// The program's icons and cursors as Windows' HICON and HCURSOR.
#include "platform/win32/icons.h"

#include <vector>

namespace tibo::win32 {

namespace {

// A colour icon with its alpha, and a mask that agrees with it.
HICON makeIcon(const win::IconResource& icon) {
  if (!icon.argb || icon.width <= 0 || icon.height <= 0) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = icon.width;
  // The negative height makes the rows run top to bottom, so row y of `bits` is row y of
  // `icon.argb`.
  header.bV5Height = -icon.height;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour || !bits) return nullptr;
  // CreateBitmap takes rows padded to 16 bits: a width of 16 gives 2 bytes, 17 gives 4.
  const int rowBytes = ((icon.width + 15) / 16) * 2;
  std::vector<BYTE> mask(static_cast<std::size_t>(rowBytes) * icon.height, 0);
  auto* to = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x) {
      const std::uint32_t argb = icon.argb[y * icon.width + x];
      // A pixel with zero alpha loses its colour too and gets its mask bit set; any other alpha is
      // kept as it is. The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the
      // row.
      to[y * icon.width + x] = (argb >> 24) != 0 ? argb : 0;
      if ((argb >> 24) == 0) mask[y * rowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  HBITMAP maskBitmap = CreateBitmap(icon.width, icon.height, 1, 1, mask.data());
  ICONINFO info{TRUE, 0, 0, maskBitmap, colour};
  HICON made = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it made an
  // icon.
  DeleteObject(colour);
  if (maskBitmap) DeleteObject(maskBitmap);
  return made;
}

// A monochrome cursor: the AND plane above the XOR plane in one bitmap, as Windows takes it.
HCURSOR makeCursor(const win::CursorResource& cursor) {
  if (!cursor.andPlane || !cursor.xorPlane || cursor.width <= 0 || cursor.width > 32)
    return nullptr;
  // A row is 32 pixels at one bit each, which is why wider cursors are refused above and narrower
  // ones still get a bitmap 32 wide.
  constexpr int kRowBytes = 4;
  std::vector<BYTE> planes(static_cast<std::size_t>(kRowBytes) * cursor.height * 2);
  std::copy_n(cursor.andPlane, kRowBytes * cursor.height, planes.begin());
  std::copy_n(cursor.xorPlane, kRowBytes * cursor.height,
              planes.begin() + kRowBytes * cursor.height);
  HBITMAP mask = CreateBitmap(32, cursor.height * 2, 1, 1, planes.data());
  if (!mask) return nullptr;
  // FALSE asks for a cursor, for which the hot spot counts. With no colour bitmap, Windows reads
  // the mask as the two planes stacked, hence its doubled height.
  ICONINFO info{FALSE, static_cast<DWORD>(cursor.hotX), static_cast<DWORD>(cursor.hotY), mask,
                nullptr};
  HCURSOR made = CreateIconIndirect(&info);
  DeleteObject(mask);
  return made;
}

}  // namespace

// The maps own their handles, and failed entries hold null. The standard arrow is Windows' own and
// never enters `cursors_`, so it is not destroyed here.
NativeIcons::~NativeIcons() {
  for (const auto& [resource, icon] : icons_)
    if (icon) DestroyIcon(icon);
  for (const auto& [resource, cursor] : cursors_)
    if (cursor) DestroyCursor(cursor);
}

// The key is the resource's address, so a resource must stay in place and unchanged while this
// object is used. A failure is stored as null and not tried again.
HICON NativeIcons::icon(const win::IconResource* icon) {
  if (!icon) return nullptr;
  auto [found, added] = icons_.try_emplace(icon, nullptr);
  if (added) found->second = makeIcon(*icon);
  return found->second;
}

HCURSOR NativeIcons::cursor(const win::CursorResource* cursor) {
  if (!cursor) return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  auto [found, added] = cursors_.try_emplace(cursor, nullptr);
  if (added) found->second = makeCursor(*cursor);
  return found->second ? found->second : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
}

}  // namespace tibo::win32
