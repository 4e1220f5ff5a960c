// The contact sheet's layout: a grid of frame pairs, then the resources, then actual sizes.
#include "app/sheet/contact_sheet.h"

#include <cstddef>
#include <string>

#include "app/sheet/sprite_painter.h"
#include "assets/frames.h"
#include "assets/program_resources.h"

namespace tibo::sheet {
namespace {

// Lays the sheet out from top to bottom: title, rows of frame pairs, one row of resources and the
// strips at actual size. drawContactSheet computes every top edge and the full height before it
// creates the canvas, then passes each part its top. The parts repeat the same gaps in their own
// arithmetic, so a changed gap must be changed in both places; the canvas silently drops whatever
// falls below its last row.
constexpr int kScale = 4;
constexpr int kSprite = assets::kPictureSize * kScale;
constexpr int kMargin = 16;
constexpr int kPairGap = 8;
constexpr int kCellWidth = 2 * kSprite + kPairGap;
constexpr int kColumnGap = 24;
constexpr int kColumns = 4;
constexpr int kRowGap = 14;
// Four cells have three gaps between them, so margins and gaps take 2 * 16 + 3 * 24 = 104 pixels
// beside the cells.
constexpr int kSheetWidth = 2 * kMargin + kColumns * kCellWidth + (kColumns - 1) * kColumnGap;

constexpr std::uint32_t kPaper = 0xE4E4E4;
constexpr std::uint32_t kGround = 0x3A7CA5;  // a clear colour of the kind the program picks
constexpr std::uint32_t kInk = 0x202020;
constexpr std::uint32_t kHotSpotMark = 0xFF2020;

void drawText(Canvas& canvas, const platform::SystemFont& font, int x, int y, std::string_view text,
              std::uint32_t colour) {
  // The font reports each pixel with its coverage, and blending by it keeps the edges of the
  // letters smooth. Here y is the baseline, not the top of the text.
  font.draw(x, y, text,
            [&](int px, int py, int coverage) { canvas.blend(px, py, colour, coverage); });
}

// The 4 is the gap between picture and label, which the callers of centredLabel add to the
// picture's bottom edge.
int rowHeight(const platform::SystemFont& font) {
  return kSprite + 4 + font.lineHeight() + kRowGap;
}

int cellX(int column) { return kMargin + column * (kCellWidth + kColumnGap); }

// Takes the top of the text line and adds the ascent to reach the baseline. A text wider than the
// cell gets a negative offset and sticks out equally on both sides.
void centredLabel(Canvas& canvas, const platform::SystemFont& font, int left, int width, int top,
                  const std::string& text) {
  drawText(canvas, font, left + (width - font.textWidth(text)) / 2, top + font.ascent(), text,
           kInk);
}

void drawFramePair(Canvas& canvas, const platform::SystemFont& font, int left, int top,
                   std::size_t id) {
  const int blackLeft = left + kSprite + kPairGap;
  // The ground comes first because paintFrame leaves the pixels around the cat untouched.
  canvas.fillRect(left, top, kSprite, kSprite, kGround);
  canvas.fillRect(blackLeft, top, kSprite, kSprite, kGround);
  paintFrame(canvas, left, top, kScale, assets::kFrameBits[id], kWhiteCat);
  paintFrame(canvas, blackLeft, top, kScale, assets::kFrameBits[id], kBlackCat);
  centredLabel(canvas, font, left, kCellWidth, top + kSprite + 4,
               std::to_string(id) + "  " + std::string(kFrameNames[id]));
}

void drawResources(Canvas& canvas, const platform::SystemFont& font, int top) {
  const win::ResourceTable table = assets::programResources();
  // Cursors and icons share this counter and so continue along one row. The row does not wrap: a
  // fifth picture would start beyond the right edge of the sheet.
  int column = 0;
  for (const win::CursorResource& cursor : table.cursors) {
    const int left = cellX(column++);
    const int picture = left + (kCellWidth - kSprite) / 2;
    canvas.fillRect(picture, top, kSprite, kSprite, kGround);
    paintCursor(canvas, picture, top, kScale, cursor);
    // Two one-pixel rings around the enlarged hot spot, 6x6 and 8x8 at scale 4, lie wholly outside
    // its 4x4 square, so the pixel itself stays visible.
    for (int ring = 1; ring <= 2; ++ring) {
      canvas.frameRect(picture + cursor.hotX * kScale - ring, top + cursor.hotY * kScale - ring,
                       kScale + 2 * ring, kScale + 2 * ring, kHotSpotMark);
    }
    centredLabel(canvas, font, left, kCellWidth, top + kSprite + 4,
                 std::string(cursor.name) + ", hot spot (" + std::to_string(cursor.hotX) + ", " +
                     std::to_string(cursor.hotY) + ") in red");
  }
  for (const win::IconResource& icon : table.icons) {
    const int left = cellX(column++);
    const int picture = left + (kCellWidth - kSprite) / 2;
    canvas.fillRect(picture, top, kSprite, kSprite, kGround);
    paintIcon(canvas, picture, top, kScale, icon);
    centredLabel(canvas, font, left, kCellWidth, top + kSprite + 4, icon.name);
  }
}

// Everything once more at 1:1, as it looks on the screen.
void drawActualSize(Canvas& canvas, const platform::SystemFont& font, int top) {
  drawText(canvas, font, kMargin, top + font.ascent(), "Actual size", kInk);
  top += font.lineHeight() + 4;
  // Two pixels of ground separate the pictures; the extra 2 in the width and height closes the far
  // edge in the same way.
  const int step = assets::kPictureSize + 2;
  const int width = static_cast<int>(kFrameCount) * step + 2;
  const int height = 2 * step + 2;
  canvas.fillRect(kMargin, top, width, height, kGround);
  for (std::size_t id = 0; id < kFrameCount; ++id) {
    const int x = kMargin + 2 + static_cast<int>(id) * step;
    paintFrame(canvas, x, top + 2, 1, assets::kFrameBits[id], kWhiteCat);
    paintFrame(canvas, x, top + 2 + step, 1, assets::kFrameBits[id], kBlackCat);
  }
  const win::ResourceTable table = assets::programResources();
  const int resourcesTop = top + height + 4;
  int x = kMargin + 2;
  // The ground has room for three pictures, the cursor and two icons; a further one would be
  // painted on bare paper.
  canvas.fillRect(kMargin, resourcesTop, 3 * step + 2, step + 2, kGround);
  for (const win::CursorResource& cursor : table.cursors) {
    paintCursor(canvas, x, resourcesTop + 2, 1, cursor);
    x += step;
  }
  for (const win::IconResource& icon : table.icons) {
    paintIcon(canvas, x, resourcesTop + 2, 1, icon);
    x += step;
  }
}

}  // namespace

Canvas drawContactSheet(const platform::SystemFont& font) {
  const int titleHeight = font.lineHeight() + 12;
  // Rounds up so that a partly filled last row counts: 33 frames in 4 columns give 36 / 4 = 9
  // rows.
  const int frameRows = static_cast<int>((kFrameCount + kColumns - 1) / kColumns);
  const int resourcesTop = kMargin + titleHeight + frameRows * rowHeight(font);
  const int actualTop = resourcesTop + rowHeight(font);
  // Mirrors drawActualSize: heading and gap, two rows of frames and one of resources. The 8 is the
  // 2 closing the frame strip, the gap of 4 below it and the 2 closing the resource strip.
  const int height =
      actualTop + font.lineHeight() + 4 + 3 * (assets::kPictureSize + 2) + 8 + kMargin;

  Canvas canvas(kSheetWidth, height, kPaper);
  drawText(canvas, font, kMargin, kMargin + font.ascent(),
           "Tibo: the 33 frames as a white cat and as a black cat, four times enlarged; the "
           "cursor and the icons",
           kInk);
  for (std::size_t id = 0; id < kFrameCount; ++id) {
    // Frames fill the grid row by row: id 5 lands in row 1, column 1.
    const int row = static_cast<int>(id) / kColumns;
    const int column = static_cast<int>(id) % kColumns;
    drawFramePair(canvas, font, cellX(column), kMargin + titleHeight + row * rowHeight(font), id);
  }
  drawResources(canvas, font, resourcesTop);
  drawActualSize(canvas, font, actualTop);
  return canvas;
}

}  // namespace tibo::sheet
