// The controls of a dialog by id: their text, their text as a number, and the tick of a check box.
#include <cstdio>
#include <cstring>

#include "platform/core/controls.h"

namespace tibo::win {

namespace {

// Reaches a dialog's controls by id: itemOf searches the children, and the callers then use the
// title or send the control a message. Numbers are kept as plain text in the title, written by
// SetDlgItemInt and parsed again by readNumber on each GetDlgItemInt. When no child has the id,
// setters do nothing and getters give 0 or an empty string.
constexpr unsigned long kLargestUnsigned = 0xFFFF;

// If several children share an id, the first in childrenOf order is used.
const WindowRecord* itemOf(System& system, HWND dialog, int id) {
  for (const HWND child : childrenOf(system, dialog)) {
    const WindowRecord* record = findWindow(system, child);
    if (record && record->id == id) return record;
  }
  return nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Decimal digits, blanks around them allowed, and (when signed) a leading minus; reading stops
// as soon as the value leaves 16 bits, so a field of any length reads in one pass.
bool readNumber(const std::string& text, bool isSigned, long* value) {
  std::size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  bool negative = false;
  if (isSigned && at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  // The negative side reaches one further: -32768 is accepted, 32768 is not.
  const unsigned long limit = isSigned ? (negative ? 32768UL : 32767UL) : kLargestUnsigned;
  unsigned long magnitude = 0;
  std::size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
    magnitude = magnitude * 10 + static_cast<unsigned long>(text[at] - '0');
    // Checked after each digit, so magnitude never passes 655359 (65535 * 10 + 9) and cannot
    // overflow however long the text is.
    if (magnitude > limit) return false;
  }
  while (at < text.size() && isBlank(text[at])) ++at;
  // The whole text has to be the number: " 42 " reads as 42, while "", "-", "12a" and "- 5" fail.
  if (digits == 0 || at != text.size()) return false;
  *value = negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
  return true;
}

}  // namespace

HWND GetDlgItem(HWND dialog, int id) {
  System* system = currentSystem();
  const WindowRecord* record = system ? itemOf(*system, dialog, id) : nullptr;
  return record ? record->handle : 0;
}

void SetDlgItemText(HWND dialog, int id, const char* text) {
  if (const HWND item = GetDlgItem(dialog, id)) SetWindowText(item, text);
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  const HWND item = GetDlgItem(dialog, id);
  if (item == 0) {
    // The caller gets a terminated string even when there is no such control.
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return GetWindowText(item, buffer, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[8];
  // Signed values are taken as 16 bits, so 65535 is written as -1; the longest, -32768, needs 7
  // bytes with its terminator.
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
  else
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Cleared first, so that each failure below leaves it FALSE; it is what tells a failed read from
  // a field holding 0.
  if (translated) *translated = FALSE;
  System* system = currentSystem();
  const WindowRecord* record = system ? itemOf(*system, dialog, id) : nullptr;
  long value = 0;
  if (!record || !readNumber(record->title, isSigned != FALSE, &value)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
  if (const HWND item = GetDlgItem(dialog, id)) SendMessage(item, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  const HWND item = GetDlgItem(dialog, id);
  // A missing control gives the same 0 as an unticked one.
  return item == 0 ? 0 : static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0));
}

}  // namespace tibo::win
