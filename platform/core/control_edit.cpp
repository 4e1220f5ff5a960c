// The edit field: one line of text in a border, with a caret, a selection by keys and mouse, and
// paste.
#include <algorithm>

#include "platform/core/control_canvas.h"
#include "platform/core/controls.h"
#include "platform/core/edit_line.h"

namespace tibo::win {

namespace {

// Runs a one-line edit field whose text lives in the window record's title, while EditData holds
// the caret, the selection and the scroll position. Each message looks both up through fieldOf(),
// lets EditLine change the text or move the caret, and then calls changed(), which scrolls the
// caret into view and asks for a redraw. Painting starts at the first character shown and draws
// characters singly, so that selection and caret fall on character boundaries.
constexpr int kInsetX = 3;  // the border and a little room
constexpr int kBorder = 1;

struct EditData : ControlData {
  EditLine line;
  std::size_t first = 0;   // the first character shown: the field scrolls to keep the caret in view
  bool selecting = false;  // the left button is down in it
};

// Bare pointers into the window record, good for handling one message; they must not be kept, as
// the window may go. Test it before use: text() follows `record` unchecked.
struct Field {
  WindowRecord* record = nullptr;
  EditData* data = nullptr;
  explicit operator bool() const { return record && data; }
  std::string& text() const { return record->title; }
};

Field fieldOf(HWND window) {
  WindowRecord* record = findWindow(*currentSystem(), window);
  // The cast holds because WM_CREATE of this class stores an EditData there.
  return Field{record, record ? static_cast<EditData*>(record->control.get()) : nullptr};
}

int innerWidth(const WindowRecord& record) {
  // A field 100 wide has 100 - 6 = 94 pixels for text. At least 1 is given, however narrow the
  // window.
  return std::max(1, record.clientRect.right - record.clientRect.left - 2 * kInsetX);
}

// The first character shown moves as little as it must for the caret to be in view: a walk back
// from the caret over what fits, never over the whole text.
void keepCaretInView(const Field& field) {
  const TextFont& font = systemTextFont(*currentSystem());
  const std::string& text = field.text();
  EditData& data = *field.data;
  const std::size_t caret = std::min(field.data->line.caret(), text.size());
  data.first = std::min(data.first, text.size());
  // The caret has moved left of what is shown, so the text scrolls just far enough to start at it.
  if (caret < data.first) {
    data.first = caret;
    return;
  }
  const int room = innerWidth(*field.record);
  std::size_t fits = caret;
  long used = 0;
  // With room for 30 pixels, characters 6 wide, first 0 and caret 8, the walk takes five
  // characters back to 3 and the sixth overflows, so first becomes 3. If it reaches data.first
  // without overflowing, the caret is in view already and nothing scrolls.
  while (fits > data.first) {
    used += font.width(static_cast<unsigned char>(text[fits - 1]));
    if (used > room) break;
    --fits;
  }
  if (used > room) data.first = fits;
}

void changed(HWND window, const Field& field) {
  // Comes before the redraw is asked for, so that the paint finds the new scroll position.
  keepCaretInView(field);
  InvalidateRect(window, nullptr, FALSE);
}

// The character position nearest to x (client coordinates).
std::size_t positionAt(const Field& field, int x) {
  const TextFont& font = systemTextFont(*currentSystem());
  const std::string& text = field.text();
  std::size_t at = std::min(field.data->first, text.size());
  if (x < kInsetX) return at > 0 ? at - 1 : 0;  // dragging past the left edge scrolls back
  int left = kInsetX;
  const int right = kInsetX + innerWidth(*field.record);
  while (at < text.size()) {
    const int w = font.width(static_cast<unsigned char>(text[at]));
    // The middle of a character divides it: one 6 wide starting at 3 gives its own position for x
    // up to 5, and the next one from 6 on.
    if (x < left + w / 2) return at;
    left += w;
    ++at;
    if (left > right) break;  // past the edge: one more, so that a drag scrolls on
  }
  return at;
}

void paste(HWND window, const Field& field) {
  std::string text = currentSystem()->backend().clipboardText();
  // One line: what follows the first line break is not part of it.
  text.erase(std::min(text.find_first_of("\r\n"), text.size()));
  // Typed characters take the same path in onChar, so a paste replaces the selection just as
  // typing does.
  field.data->line.replaceSelection(field.text(), text);
  changed(window, field);
}

void paintEdit(HWND window) {
  const Field field = fieldOf(window);
  if (!field) return;
  const bool focused = GetFocus() == window;
  const std::string& text = field.text();
  const auto [selFirst, selEnd] = field.data->line.selection();
  const std::size_t caret = field.data->line.caret();
  const std::size_t first = std::min(field.data->first, text.size());
  ControlCanvas canvas(window);
  const int w = canvas.width(), h = canvas.height();
  const RECT all = wrappedRect(0, 0, w, h);
  canvas.fill(all, kDialogFace);
  canvas.frame(all, kWindowText, kBorder);
  const RECT inner = wrappedRect(kBorder + 1, kBorder + 1, w - kBorder - 1, h - kBorder - 1);
  const TextFont& font = canvas.font();
  const int top = (h - font.height()) / 2;
  int x = kInsetX;
  // -1 stands for a caret outside the characters drawn; the loop below fills it in when it passes
  // the caret.
  int caretX = caret == first ? x : -1;
  // The last character may overhang the right edge; the clip to `inner` cuts it.
  for (std::size_t i = first; i < text.size() && x < inner.right; ++i) {
    const int cw = font.width(static_cast<unsigned char>(text[i]));
    // The selection shows while the field has the focus; without it the text is drawn plain,
    // though the selection is kept.
    const bool selected = focused && i >= selFirst && i < selEnd;
    if (selected) canvas.fill(wrappedRect(x, top, x + cw, top + font.height()), kSelection);
    canvas.text(x, top, std::string_view(&text[i], 1), selected ? kSelectedText : kWindowText,
                inner);
    x += cw;
    if (i + 1 == caret) caretX = x;
  }
  // A caret exactly on the right edge is drawn one pixel further left, inside the border.
  if (focused && caretX >= 0 && caretX <= inner.right)
    canvas.fill(wrappedRect(std::min<int>(caretX, inner.right - 1), top,
                            std::min<int>(caretX + 1, inner.right), top + font.height()),
                kWindowText);
}

LRESULT onChar(HWND window, WPARAM character) {
  const Field field = fieldOf(window);
  if (!field) return 0;
  // Backspace is taken here as a character and Delete in onKeyDown as a key, so neither acts
  // twice. The flag passed to erase() tells the two directions apart.
  if (character == VK_BACK) {
    field.data->line.erase(field.text(), false);
  } else if (character >= 0x20 && character != 0x7F && character <= 0xFF) {
    const char typed = static_cast<char>(character);
    field.data->line.replaceSelection(field.text(), std::string_view(&typed, 1));
  } else {
    return 0;  // other control characters are not text
  }
  changed(window, field);
  return 0;
}

LRESULT onKeyDown(HWND window, WPARAM key) {
  const Field field = fieldOf(window);
  if (!field) return 0;
  // GetKeyState() sets the top bit while a key is down, which makes its result negative.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  EditLine& line = field.data->line;
  const std::string& text = field.text();
  const auto [selFirst, selEnd] = line.selection();
  switch (key) {
    case VK_LEFT:
      // Without Shift an arrow key first drops the selection at the end it points to: with 2 to 5
      // selected, Left puts the caret at 2 and Right at 5.
      if (!shift && line.hasSelection())
        line.moveTo(text, selFirst, false);
      else
        line.moveTo(text, line.caret() > 0 ? line.caret() - 1 : 0, shift);
      break;
    case VK_RIGHT:
      if (!shift && line.hasSelection())
        line.moveTo(text, selEnd, false);
      else
        line.moveTo(text, line.caret() + 1, shift);
      break;
    case VK_HOME:
      line.moveTo(text, 0, shift);
      break;
    case VK_END:
      line.moveTo(text, text.size(), shift);
      break;
    case VK_DELETE:
      line.erase(field.text(), true);
      break;
    case VK_INSERT:
      // paste() calls changed() itself, hence the return instead of a break.
      if (shift) paste(window, field);
      return 0;
    case 'V':
      // A plain V does nothing here and arrives as WM_CHAR; the control character that Ctrl+V
      // produces is below 0x20, so onChar drops it.
      if (control) paste(window, field);
      return 0;
    default:
      return 0;
  }
  changed(window, field);
  return 0;
}

LRESULT onMouse(HWND window, UINT message, WPARAM keys, LPARAM lParam) {
  const Field field = fieldOf(window);
  if (!field) return 0;
  // With a single line, the height of the pointer does not matter.
  const int x = MAKEPOINT(lParam).x;
  switch (message) {
    case WM_LBUTTONDOWN:
      SetFocus(window);
      // Capture keeps the moves coming when the pointer leaves the field, which is what lets a
      // drag scroll the text.
      SetCapture(window);
      field.data->selecting = true;
      // Shift extends the selection from where it began; a plain click starts afresh.
      field.data->line.moveTo(field.text(), positionAt(field, x), (keys & MK_SHIFT) != 0);
      break;
    case WM_MOUSEMOVE:
      if (!field.data->selecting) return 0;
      // Extending on each move keeps the end fixed where the button went down.
      field.data->line.moveTo(field.text(), positionAt(field, x), true);
      break;
    case WM_LBUTTONUP:
      if (!field.data->selecting) return 0;
      field.data->selecting = false;
      ReleaseCapture();
      break;
    default:
      return 0;
  }
  changed(window, field);
  return 0;
}

}  // namespace

LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (WindowRecord* record = findWindow(*currentSystem(), window))
        record->control = std::make_unique<EditData>();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paintEdit(window);
      return 0;
    case WM_SETTEXT:
      if (const Field field = fieldOf(window)) {
        // The old caret, selection and scroll position belong to the previous text and could lie
        // beyond the end of a shorter one.
        field.data->line.reset();
        field.data->first = 0;
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_HASSETSEL;
    case kEditSelectAll:
      if (const Field field = fieldOf(window)) {
        field.data->line.selectAll(field.text());
        changed(window, field);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Both the caret and the selection colours depend on the focus, so gaining or losing it
      // needs a new picture.
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_CHAR:
      return onChar(window, wParam);
    case WM_KEYDOWN:
      return onKeyDown(window, wParam);
    case WM_PASTE:
      if (const Field field = fieldOf(window)) paste(window, field);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return onMouse(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace tibo::win
