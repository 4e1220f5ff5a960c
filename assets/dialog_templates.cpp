// The two dialog templates built into the program, TIBO_ABOUT (1) and TIBO_OPTIONEN (2), with their
// names.
#include "assets/dialog_templates.h"

#include <array>

namespace tibo::assets {
namespace {

// A thin dialog frame, no caption: the style of both dialogs.
constexpr std::uint32_t kDialogStyle = 0x80400000;  // WS_POPUP | WS_DLGFRAME

// What a control is: its window class and its whole style.
struct ClassAndStyle {
  const char* className;
  std::uint32_t style;
};
// SS_CENTER, WS_GROUP
constexpr ClassAndStyle kCentredGroup{"STATIC", 0x50020001};
// SS_LEFT
constexpr ClassAndStyle kLeft{"STATIC", 0x50000000};
// SS_ICON
constexpr ClassAndStyle kIcon{"STATIC", 0x50000003};
// BS_PUSHBUTTON, WS_GROUP, WS_TABSTOP
constexpr ClassAndStyle kButtonGroupTab{"BUTTON", 0x50030000};
// BS_DEFPUSHBUTTON, WS_GROUP, WS_TABSTOP
constexpr ClassAndStyle kDefaultGroupTab{"BUTTON", 0x50030001};
// BS_AUTOCHECKBOX, BS_LEFTTEXT, WS_TABSTOP
constexpr ClassAndStyle kBoxTextLeft{"BUTTON", 0x50010023};
// ES_LEFT, WS_BORDER, WS_GROUP, WS_TABSTOP
constexpr ClassAndStyle kEditGroupTab{"EDIT", 0x50830000};
// ES_LEFT, WS_BORDER, WS_TABSTOP
constexpr ClassAndStyle kEditTab{"EDIT", 0x50810000};

// One row of a template: the control's id, what it is, its text, and its place and size in
// dialog units.
constexpr win::DialogItem control(int id, ClassAndStyle is, const char* text, int x, int y,
                                  int width, int height) {
  return {id, is.className, text, x, y, width, height, is.style};
}

constexpr std::array<win::DialogItem, 8> kOptionsItems{{
    control(100, kCentredGroup, "Tibo`s options", 0, 8, 96, 12),
    control(101, kLeft, "spleen:(%) ...", 4, 25, 60, 12),
    control(102, kLeft, "egoism:(%) ...", 4, 40, 60, 12),
    control(1, kButtonGroupTab, "save", 4, 88, 48, 14),
    control(2, kDefaultGroupTab, "oops", 60, 88, 32, 14),
    control(200, kEditGroupTab, "", 68, 24, 24, 12),
    control(201, kEditTab, "", 68, 40, 24, 12),
    control(202, kBoxTextLeft, "black Tibo ...", 4, 60, 72, 12),
}};

constexpr std::array<win::DialogItem, 7> kAboutItems{{
    control(100, kCentredGroup, "Tibo for Windows 3.0", 0, 8, 116, 8),
    control(101, kCentredGroup, "Written and drawn by the Tibo developers", 4, 36, 112, 20),
    control(104, kCentredGroup, "Tibo developers", 44, 56, 72, 9),
    control(105, kCentredGroup, "12.4.1991", 44, 64, 72, 9),
    control(1, kDefaultGroupTab, "OK", 60, 76, 40, 16),
    control(107, kCentredGroup, "version 1.03", 0, 16, 116, 8),
    control(108, kIcon, "TIBO_ICON", 12, 68, 16, 17),
}};

constexpr std::array<win::DialogResource, 2> kDialogs{{
    {1, kDialogStyle, 39, 7, 118, 102, kAboutItems},
    {2, kDialogStyle, 30, 14, 96, 108, kOptionsItems},
}};

constexpr std::array<win::ResourceName, 2> kNames{{
    {"TIBO_ABOUT", 1},
    {"TIBO_OPTIONEN", 2},
}};

}  // namespace

std::span<const win::DialogResource> dialogTemplates() { return kDialogs; }
std::span<const win::ResourceName> dialogNames() { return kNames; }

}  // namespace tibo::assets
