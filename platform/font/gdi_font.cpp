// Text in a system font on Windows: the face GDI picks for the family, its glyphs drawn by GDI
// into a memory bitmap (grey anti-aliasing, never ClearType's coloured fringes).
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/font/system_font.h"
#include "platform/os/windows_dib.h"

#include <windows.h>

namespace tibo::platform {

struct SystemFont::Handles {
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ previous = nullptr;
  TEXTMETRICW metrics{};
  ~Handles() {
    if (dc != nullptr && previous != nullptr) SelectObject(dc, previous);
    if (font != nullptr) DeleteObject(font);
    if (dc != nullptr) DeleteDC(dc);
  }
};

namespace {

// A fontconfig-style name, "family:style", as a GDI face and weight: the generic families are
// the faces every Windows has.
struct Face {
  std::wstring name;
  int weight = FW_NORMAL;
};

Face faceFor(const std::string& pattern) {
  const std::size_t colon = pattern.find(':');
  const std::string family = pattern.substr(0, colon);
  const std::string style = colon == std::string::npos ? std::string() : pattern.substr(colon + 1);
  Face face;
  if (family == "sans-serif" || family.empty())
    face.name = L"Tahoma";
  else if (family == "serif")
    face.name = L"Times New Roman";
  else if (family == "monospace")
    face.name = L"Courier New";
  else
    face.name.assign(family.begin(), family.end());
  if (style.find("bold") != std::string::npos) face.weight = FW_BOLD;
  return face;
}

// Width and height of `text` as the font sets it.
SIZE extentOf(HDC dc, std::string_view text) {
  std::wstring wide;
  for (const char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  SIZE size{};
  if (!wide.empty()) GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  return size;
}

}  // namespace

SystemFont::SystemFont(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
SystemFont::~SystemFont() = default;

std::unique_ptr<SystemFont> SystemFont::open(const std::string& family, int pixelHeight) {
  if (pixelHeight <= 0) return nullptr;
  const Face face = faceFor(family);
  auto handles = std::make_unique<Handles>();
  handles->dc = CreateCompatibleDC(nullptr);
  if (handles->dc == nullptr) return nullptr;
  // A negative height asks for the characters' height without the internal leading.
  handles->font = CreateFontW(-pixelHeight, 0, 0, 0, face.weight, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                              ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, face.name.c_str());
  if (handles->font == nullptr) return nullptr;
  handles->previous = SelectObject(handles->dc, handles->font);
  if (!GetTextMetricsW(handles->dc, &handles->metrics)) return nullptr;
  return std::unique_ptr<SystemFont>(new SystemFont(std::move(handles)));
}

int SystemFont::ascent() const { return static_cast<int>(handles_->metrics.tmAscent); }

int SystemFont::lineHeight() const {
  return static_cast<int>(handles_->metrics.tmHeight + handles_->metrics.tmExternalLeading);
}

int SystemFont::textWidth(std::string_view text) const {
  return static_cast<int>(extentOf(handles_->dc, text).cx);
}

// White on black into a 32-bit bitmap with a margin round it for overhangs; a pixel's coverage
// is its grey.
void SystemFont::draw(int x, int y, std::string_view text, const Plot& plot) const {
  if (text.empty()) return;
  HDC dc = handles_->dc;
  const int margin = std::max(4, lineHeight() / 2);
  const SIZE size = extentOf(dc, text);
  const int width = static_cast<int>(size.cx) + 2 * margin;
  const int height = lineHeight() + 2 * margin;
  const os::DibSection bitmap = os::createDibSection(width, height);
  if (bitmap.bitmap == nullptr) return;
  const HGDIOBJ before = SelectObject(dc, bitmap.bitmap);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  std::wstring wide;
  for (const char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  const int baseline = margin + ascent();
  TextOutW(dc, margin, baseline, wide.c_str(), static_cast<int>(wide.size()));
  GdiFlush();
  const std::uint32_t* pixels = bitmap.pixels;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const int coverage = static_cast<int>((pixels[row * width + column] >> 8) & 0xFF);
      if (coverage > 0) plot(x + column - margin, y + row - baseline, coverage);
    }
  SelectObject(dc, before);
  DeleteObject(bitmap.bitmap);
}

}  // namespace tibo::platform
