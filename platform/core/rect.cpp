// Rectangle helpers: pure arithmetic on 16-bit rectangles, needing no window system.
#include <algorithm>

#include "platform/win.h"

namespace tibo::win {

namespace {

std::int16_t field(int value) { return static_cast<std::int16_t>(value); }

bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect != nullptr) *rect = {field(left), field(top), field(right), field(bottom)};
}

void SetRectEmpty(RECT* rect) {
  if (rect != nullptr) *rect = {};
}

void OffsetRect(RECT* rect, int dx, int dy) {
  if (rect == nullptr) return;
  SetRect(rect, rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy);
}

BOOL IsRectEmpty(const RECT* rect) { return rect == nullptr || isEmpty(*rect) ? TRUE : FALSE; }

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (out == nullptr) return FALSE;
  RECT result{};
  if (a != nullptr && b != nullptr) {
    result = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
              std::min(a->bottom, b->bottom)};
  }
  if (isEmpty(result)) {
    *out = {};
    return FALSE;
  }
  *out = result;
  return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (out == nullptr) return FALSE;
  const bool useA = a != nullptr && !isEmpty(*a);
  const bool useB = b != nullptr && !isEmpty(*b);
  if (useA && useB) {
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  } else if (useA || useB) {
    *out = useA ? *a : *b;
  } else {
    *out = {};
    return FALSE;
  }
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a != nullptr && b != nullptr && *a == *b ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  if (rect == nullptr) return FALSE;
  return point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                 point.y < rect->bottom
             ? TRUE
             : FALSE;
}

}  // namespace tibo::win
