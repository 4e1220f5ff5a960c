// Icons and cursors loaded from a task's resources, the system arrow, and the drawing of icons.
#include <algorithm>
#include <cctype>
#include <span>

#include "platform/core/gdi.h"
#include "platform/core/gdi_state.h"
#include "platform/core/window_pixels.h"

namespace tibo::win {

namespace {

// Resource names compare without regard to case, as the window system's do.
bool sameName(const char* a, const char* b) {
  // A null name matches nothing, not even another null.
  if (a == nullptr || b == nullptr) return false;
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // The loop stops at the end of the shorter name, so the names are equal only if both ended
  // there: "icon" does not match "icons".
  return *a == *b;
}

// The first match wins. The result points into the span's own storage, and loadOnce keeps that
// pointer, so the resource table must outlive the handles loaded from it.
template <typename Resource>
const Resource* findByName(std::span<const Resource> resources, const char* name) {
  auto it = std::find_if(resources.begin(), resources.end(),
                         [name](const Resource& r) { return sameName(r.name, name); });
  return it == resources.end() ? nullptr : &*it;
}

// One handle per resource and instance: a second load gives the first handle back.
template <typename Object, typename Resource>
HANDLE loadOnce(System& system, std::unordered_map<HANDLE, Object>& loaded, HandleKind kind,
                HINSTANCE owner, const Resource* resource) {
  if (resource == nullptr) return 0;
  // The owner is part of the match, so two tasks that load the same resource get separate handles,
  // and the end of one does not take the other's away.
  for (const auto& [handle, object] : loaded)
    if (object.owner == owner && object.resource == resource) return handle;
  const HANDLE handle = system.handles().allocate(kind);
  // When no handle can be had, nothing is stored and the caller gets 0, so a later load tries
  // again.
  if (handle != 0) loaded[handle] = Object{resource, owner};
  return handle;
}

// Null means either that no task has this instance or that the task has no resource table; the
// loaders answer 0 to both.
const ResourceTable* resourcesOf(System& system, HINSTANCE instance) {
  const Task* task = system.findTask(instance);
  return task == nullptr ? nullptr : task->resources;
}

template <typename Object>
void freeOwnedBy(System& system, std::unordered_map<HANDLE, Object>& loaded, HINSTANCE owner) {
  // The handle is released inside the predicate, just before erase_if drops the entry, so the
  // handle table and the map stay in step without erasing by hand during the walk.
  std::erase_if(loaded, [&system, owner](const auto& entry) {
    if (entry.second.owner != owner) return false;
    system.handles().release(entry.first);
    return true;
  });
}

void compositeIcon(BitmapObject& bitmap, int x, int y, const IconResource& icon) {
  // Clips the icon to the bitmap while row - y and col - x still index the icon from its own
  // corner. A 32-wide icon at x = -5 on a 100-wide bitmap runs from column 0 up to 27, starting at
  // icon column 5.
  const int left = std::max(0, x);
  const int top = std::max(0, y);
  // The 0LL makes the sum 64-bit, so an x near the top of int cannot overflow. An icon wholly
  // outside ends with right <= left or bottom <= top, and the loops draw nothing.
  const int right = static_cast<int>(std::min<long long>(bitmap.width, 0LL + x + icon.width));
  const int bottom = static_cast<int>(std::min<long long>(bitmap.height, 0LL + y + icon.height));
  for (int row = top; row < bottom; ++row) {
    for (int col = left; col < right; ++col) {
      const std::uint32_t argb =
          icon.argb[static_cast<std::size_t>(row - y) * icon.width + (col - x)];
      // Alpha is a threshold, not a blend: 127 leaves the bitmap's pixel alone, 128 replaces it
      // outright.
      if ((argb >> 24) < 128) continue;  // transparent
      const Pixel colour = argb & kWhite;
      bitmap.pixels[static_cast<std::size_t>(row) * bitmap.width + col] =
          bitmap.monochrome ? monochromeOf(colour, kWhite) : colour;
    }
  }
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, const char* name) {
  System* system = currentSystem();
  if (system == nullptr) return 0;
  const ResourceTable* resources = resourcesOf(*system, instance);
  if (resources == nullptr) return 0;
  return loadOnce(*system, system->gdi().icons, HandleKind::Icon, instance,
                  findByName(resources->icons, name));
}

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  System* system = currentSystem();
  if (system == nullptr) return 0;
  GdiState& gdi = system->gdi();
  // Instance 0 stands for the system, which offers only the arrow; other names give 0.
  if (instance == 0) {
    if (!sameName(name, IDC_ARROW)) return 0;
    // Made on first use and then shared by all callers. A failed allocation leaves 0 here, so the
    // next call tries again.
    if (gdi.arrowCursor == 0) {
      gdi.arrowCursor = system->handles().allocate(HandleKind::Cursor);
      if (gdi.arrowCursor != 0) gdi.cursors[gdi.arrowCursor] = CursorObject{};
    }
    return gdi.arrowCursor;
  }
  const ResourceTable* resources = resourcesOf(*system, instance);
  if (resources == nullptr) return 0;
  return loadOnce(*system, gdi.cursors, HandleKind::Cursor, instance,
                  findByName(resources->cursors, name));
}

const IconResource* iconResource(System& system, HICON icon) {
  auto& icons = system.gdi().icons;
  auto it = icon == 0 ? icons.end() : icons.find(icon);
  return it == icons.end() ? nullptr : it->second.resource;
}

const CursorResource* cursorResource(System& system, HCURSOR cursor) {
  auto& cursors = system.gdi().cursors;
  auto it = cursor == 0 ? cursors.end() : cursors.find(cursor);
  return it == cursors.end() ? nullptr : it->second.resource;
}

void gdiTaskEnded(System& system, Task& task) {
  // Instance 0 is the system's in LoadCursor. Freeing by owner 0 could take the shared arrow away
  // while arrowCursor still held its handle.
  if (task.instance == 0) return;
  freeOwnedBy(system, system.gdi().icons, task.instance);
  freeOwnedBy(system, system.gdi().cursors, task.instance);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  System* system = currentSystem();
  if (system == nullptr) return FALSE;
  const DcObject* object = findDc(*system, dc);
  const IconResource* resource = iconResource(*system, icon);
  // Both handles are checked before the two ways of drawing part, so a bad icon fails on a window
  // just as on a bitmap.
  if (object == nullptr || resource == nullptr) return FALSE;
  // A window's icon goes to the backend whole: on a real display it may become
  // the window's own icon rather than pixels.
  if (object->window != 0) {
    WindowPixels(*system).drawIcon(object->window, x, y, *resource);
    return TRUE;
  }
  BitmapObject* bitmap = findBitmap(*system, object->bitmap);
  if (bitmap == nullptr) return FALSE;
  compositeIcon(*bitmap, x, y, *resource);
  return TRUE;
}

}  // namespace tibo::win
