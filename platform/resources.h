// The program's built-in resources as the platform loads them: icons, cursors and dialog templates.
#pragma once

#include <cstdint>
#include <span>

namespace tibo::win {

// A colour picture, one 0xAARRGGBB value per pixel, rows top to bottom.
// Alpha is 0 (transparent) or 255 (opaque).
struct IconResource {
  const char* name;
  int width;
  int height;
  const std::uint32_t* argb;
};

// A monochrome cursor: two planes of 1 bit per pixel, rows padded to 16 bits (4 bytes a row for
// the usual 32 pixels), most significant bit leftmost. AND 1 / XOR 0 is transparent, AND 0 /
// XOR 0 black, AND 0 / XOR 1 white, AND 1 / XOR 1 inverts the screen.
struct CursorResource {
  const char* name;
  int width;
  int height;
  int hotX;
  int hotY;
  const std::uint8_t* andPlane;
  const std::uint8_t* xorPlane;
};

// The bytes of one row of a cursor's plane.
constexpr int cursorRowBytes(int width) { return (width + 15) / 16 * 2; }

// One control of a dialog template. Positions and sizes are in dialog units: across a
// quarter of the system font's average character width, down an eighth of its height.
struct DialogItem {
  int id;
  const char* className;  // "STATIC", "BUTTON" or "EDIT"
  const char* text;       // for a static icon: the name of the icon resource
  int x, y, width, height;
  std::uint32_t style;  // the whole style value
};

// A dialog template: the dialog's style, its place (from the top-left corner of the owner's
// client area) and size in dialog units, and its controls in template (and tab) order.
struct DialogResource {
  int number;
  std::uint32_t style;
  int x, y, width, height;
  std::span<const DialogItem> items;
};

// An entry of the resource name table: the name that a resource is asked for by.
struct ResourceName {
  const char* name;
  int number;
};

struct ResourceTable {
  std::span<const IconResource> icons;
  std::span<const CursorResource> cursors;
  std::span<const DialogResource> dialogs = {};
  std::span<const ResourceName> dialogNames = {};
};

}  // namespace tibo::win
