// The two dialog templates built into the program, TIBO_ABOUT (1) and TIBO_OPTIONEN (2), with their
// names.
#include "assets/dialog_templates.h"

#include <array>

namespace tibo::assets {
namespace {

// A thin dialog frame, no caption: the style of both dialogs.
constexpr std::uint32_t kDialogStyle = 0x80400000;  // WS_POPUP | WS_DLGFRAME

constexpr std::uint32_t kCentredGroup = 0x50020001;     // SS_CENTER, WS_GROUP
constexpr std::uint32_t kLeft = 0x50000000;             // SS_LEFT
constexpr std::uint32_t kButtonGroupTab = 0x50030000;   // BS_PUSHBUTTON, WS_GROUP, WS_TABSTOP
constexpr std::uint32_t kDefaultGroupTab = 0x50030001;  // BS_DEFPUSHBUTTON, WS_GROUP, WS_TABSTOP
constexpr std::uint32_t kEditGroupTab = 0x50830000;     // ES_LEFT, WS_BORDER, WS_GROUP, WS_TABSTOP
constexpr std::uint32_t kEditTab = 0x50810000;          // ES_LEFT, WS_BORDER, WS_TABSTOP
constexpr std::uint32_t kBoxTextLeft = 0x50010023;      // BS_AUTOCHECKBOX, BS_LEFTTEXT, WS_TABSTOP
constexpr std::uint32_t kIcon = 0x50000003;             // SS_ICON

constexpr std::array<win::DialogItem, 8> kOptionsItems{{
    {100, "STATIC", "Tibo`s options", 0, 8, 96, 12, kCentredGroup},
    {101, "STATIC", "spleen:(%) ...", 4, 25, 60, 12, kLeft},
    {102, "STATIC", "egoism:(%) ...", 4, 40, 60, 12, kLeft},
    {1, "BUTTON", "save", 4, 88, 48, 14, kButtonGroupTab},
    {2, "BUTTON", "oops", 60, 88, 32, 14, kDefaultGroupTab},
    {200, "EDIT", "", 68, 24, 24, 12, kEditGroupTab},
    {201, "EDIT", "", 68, 40, 24, 12, kEditTab},
    {202, "BUTTON", "black Tibo ...", 4, 60, 72, 12, kBoxTextLeft},
}};

constexpr std::array<win::DialogItem, 7> kAboutItems{{
    {100, "STATIC", "Tibo for Windows 3.0", 0, 8, 116, 8, kCentredGroup},
    {101, "STATIC", "Written and drawn by the Tibo developers", 4, 36, 112, 20, kCentredGroup},
    {104, "STATIC", "Tibo developers", 44, 56, 72, 9, kCentredGroup},
    {105, "STATIC", "12.4.1991", 44, 64, 72, 9, kCentredGroup},
    {1, "BUTTON", "OK", 60, 76, 40, 16, kDefaultGroupTab},
    {107, "STATIC", "version 1.03", 0, 16, 116, 8, kCentredGroup},
    {108, "STATIC", "TIBO_ICON", 12, 68, 16, 17, kIcon},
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
