// Rectangle helpers: the window system's calls over the program's own rectangle arithmetic.
#include "platform/win.h"

namespace tibo::win {

// Adapts the window system's rectangle calls to RECT's own methods: a null output rectangle makes
// a call do nothing, and a null input counts as an empty rectangle in IsRectEmpty, IntersectRect
// and UnionRect.
void SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect != nullptr) *rect = wrappedRect(left, top, right, bottom);
}

void SetRectEmpty(RECT* rect) {
  if (rect != nullptr) *rect = {};
}

void OffsetRect(RECT* rect, int dx, int dy) {
  if (rect != nullptr) *rect = rect->offset(dx, dy);
}

BOOL IsRectEmpty(const RECT* rect) { return rect == nullptr || rect->empty() ? TRUE : FALSE; }

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (out == nullptr) return FALSE;
  *out = a != nullptr && b != nullptr ? a->intersected(*b) : RECT{};
  return out->empty() ? FALSE : TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (out == nullptr) return FALSE;
  *out = (a != nullptr ? *a : RECT{}).united(b != nullptr ? *b : RECT{});
  return out->empty() ? FALSE : TRUE;
}

// Two null pointers do not compare equal: unless both rectangles are given, the answer is FALSE
// and neither is read.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a != nullptr && b != nullptr && *a == *b ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  return rect != nullptr && rect->contains(point) ? TRUE : FALSE;
}

}  // namespace tibo::win
