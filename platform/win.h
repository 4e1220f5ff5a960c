// The window-system services the program calls, shaped like the 16-bit Windows API.
//
// Every call acts on the window system of the calling task (see system.h); a
// null or stale handle is always harmless: the call does nothing and returns
// 0, FALSE or an empty result.
#pragma once

#include <cstdint>

#include "engine/geometry.h"
#include "platform/resources.h"

namespace tibo::win {

// ---- Basic types -----------------------------------------------------------

using BOOL = std::int16_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint16_t;
using WPARAM = std::uint16_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR, as the window system packs it

// Handles are 16-bit values, unique across all kinds within one window system; 0 is null.
using HANDLE = std::uint16_t;
using HWND = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HBITMAP = HANDLE;
using HBRUSH = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HMENU = HANDLE;
using HINSTANCE = HANDLE;

// A procedure address: an opaque 32-bit value naming a callable procedure,
// optionally bound to an instance (MakeProcInstance). 0 is null.
using FARPROC = std::uint32_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using WINMAIN = int (*)(HINSTANCE, HINSTANCE, const char*, int);

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// The program's own point and rectangle under the window system's names: one type each, with
// one arithmetic (engine/geometry.h), in the calls and in the code behind them.
using POINT = tibo::Point;
using RECT = tibo::Rect;

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = 0;
  HICON hIcon = 0;
  HCURSOR hCursor = 0;
  HBRUSH hbrBackground = 0;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

struct PAINTSTRUCT {
  HDC hdc = 0;
  BOOL fErase = FALSE;  // TRUE: the background was not erased by WM_ERASEBKGND
  RECT rcPaint;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>(v >> 16); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// A mouse message's point from its lParam: x in the low word, y in the high one, both signed.
constexpr POINT MAKEPOINT(LPARAM l) {
  return POINT{static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(l))),
               static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(l)))};
}

// ---- Messages ----------------------------------------------------------------

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_USER = 0x0400;

// Button messages.
constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;
constexpr UINT BM_SETSTYLE = WM_USER + 4;  // wParam: the new button style; lParam: redraw
// What a control of a dialog is to the dialog manager, and which keys it wants itself
// (WM_GETDLGCODE).
constexpr UINT DLGC_WANTTAB = 0x0002;        // Tab goes to the control, not to the next one
constexpr UINT DLGC_WANTALLKEYS = 0x0004;    // Tab, Enter and Escape go to the control
constexpr UINT DLGC_HASSETSEL = 0x0008;      // its text is selected as the Tab key brings the focus
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;  // the default push button
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;  // a push button that is not the default
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;
// The notification a button sends its parent in WM_COMMAND (the high word of lParam).
constexpr WORD BN_CLICKED = 0;

// Mouse-message key-state flags (wParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;

// Virtual keys. A backend may give WM_KEYDOWN the character that the key
// makes with the modifiers held in bits 16-23 of lParam (0: none); TranslateMessage
// turns it into WM_CHAR.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;

// WM_SIZE size types.
constexpr WPARAM SIZENORMAL = 0;
constexpr WPARAM SIZEICONIC = 1;
constexpr WPARAM SIZEFULLSCREEN = 2;

// WM_SYSCOMMAND commands of the window system's own menu entries.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_MOUSEMENU = 0xF090;  // the system menu asked for by the mouse at lParam's point
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// ---- Windows -------------------------------------------------------------------

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;    // for child windows: the first of a group of controls
constexpr DWORD WS_TABSTOP = 0x00010000;  // for child windows: the Tab key stops here
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

// Control styles (the low word of a control's style).
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_ICON = 0x0003;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_LEFTTEXT = 0x0020;
constexpr DWORD ES_LEFT = 0x0000;

constexpr std::int16_t CW_USEDEFAULT = static_cast<std::int16_t>(0x8000);

// Who chose a top-level window's position and size, for window systems that tell the two apart:
// the user (a placement kept from an earlier run, taken as it stands) or the program (its own
// default, which a window manager may place by its own rules).
enum class ChosenBy : std::uint8_t { User, Program };

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

constexpr int GWL_WNDPROC = -4;
constexpr int GCW_HCURSOR = -12;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;

// Menus.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;

// Message boxes.
constexpr UINT MB_OK = 0x0000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Standard cursors (LoadCursor with a null instance).
inline constexpr const char* IDC_ARROW = "#32512";

UINT RegisterClass(const WNDCLASS* wc);
// FALSE when no class of that name is registered in this window system.
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc);
// A window with WS_CHILD lives inside `parent`'s client area, at (x, y) of it, and `menu`
// is its id; any other window is top-level, and `parent` is its owner. `placedBy` says whose
// choice a top-level window's placement is; children ignore it.
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, const void* param,
                  ChosenBy placedBy = ChosenBy::User);
HWND GetParent(HWND window);  // a child's parent, a top-level window's owner, or 0
BOOL ShowWindow(HWND window, int command);
void UpdateWindow(HWND window);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void SetWindowText(HWND window, const char* text);
int GetWindowText(HWND window, char* buffer, int size);
void GetClientRect(HWND window, RECT* rect);
void GetWindowRect(HWND window, RECT* rect);
void ClientToScreen(HWND window, POINT* point);
void ScreenToClient(HWND window, POINT* point);
HWND GetActiveWindow();
HWND GetDesktopWindow();
int GetSystemMetrics(int index);
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
void ValidateRect(HWND window, const RECT* rect);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
UINT SetTimer(HWND window, UINT id, UINT milliseconds, FARPROC callback);
BOOL KillTimer(HWND window, UINT id);
// Lets up to `periods` of the timer's next expiries pass unseen while the pointer rests: its next
// WM_TIMER comes at the first expiry after the pointer moved or a message came for the task, or
// else at the last of them. Returns how many it lets pass (the window system may allow fewer; 0
// where it cannot tell when the pointer moves, or while a rest is on). With 0 periods, ends the
// rest and returns how many expiries passed unseen in it (each one only once).
UINT RestTimer(HWND window, UINT id, UINT periods);
void GetCursorPos(POINT* point);
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HICON LoadIcon(HINSTANCE instance, const char* name);
WORD SetClassWord(HWND window, int index, WORD value);
std::int32_t GetWindowLong(HWND window, int index);
std::int32_t SetWindowLong(HWND window, int index, std::int32_t value);
LRESULT CallWindowProc(FARPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
FARPROC MakeProcInstance(WNDPROC proc, HINSTANCE instance);
FARPROC MakeProcInstance(DLGPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL ChangeMenu(HMENU menu, UINT position, const char* text, UINT id, UINT flags);
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Input: the keyboard focus, disabled windows, the mouse capture and the key state.
HWND SetFocus(HWND window);  // the window that had the focus
HWND GetFocus();
BOOL EnableWindow(HWND window, BOOL enable);  // TRUE if the window was disabled
BOOL IsWindowEnabled(HWND window);
HWND SetCapture(HWND window);
void ReleaseCapture();
// Bit 15 set while the key is down, as the key messages taken from the queue so far tell.
std::int16_t GetKeyState(int key);

// ---- Dialogs ----

// Runs the modal dialog of the template named `templateName` among `instance`'s resources, owned
// by `owner`, with the dialog procedure `proc`; the value given to EndDialog, or -1 when the
// dialog cannot be made.
int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, FARPROC proc);
void EndDialog(HWND dialog, int result);
// Handles the dialog's keyboard interface for a message of the dialog or its controls (and
// dispatches it); FALSE for a message of another window.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
void SetDlgItemText(HWND dialog, int id, const char* text);
int GetDlgItemText(HWND dialog, int id, char* buffer, int size);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The item's text as a decimal number; 0, with *translated FALSE, when it is none that fits.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
DWORD GetCurrentTime();   // milliseconds of the window system's clock
DWORD GetCalendarTime();  // seconds since 1970 by the window system's calendar

// Instance data. An instance publishes a few bytes of its data; a later
// instance, given the earlier one as its predecessor at start, reads them.
void SetInstanceData(HINSTANCE instance, const void* data, int count);
int GetInstanceData(HINSTANCE instance, void* data, int count);

// The record of the instance whose code is running: window procedures of an
// instance's windows, and procedure instances bound to it, run with it.
void SetInstanceRecord(HINSTANCE instance, void* record);
void* GetInstanceRecord();

// ---- Graphics --------------------------------------------------------------

// Raster operations, each the boolean formula of destination D, source S and pattern P.
constexpr DWORD SRCCOPY = 0x00CC0020;      // S
constexpr DWORD SRCPAINT = 0x00EE0086;     // D | S
constexpr DWORD SRCAND = 0x008800C6;       // D & S
constexpr DWORD SRCINVERT = 0x00660046;    // D ^ S
constexpr DWORD SRCERASE = 0x00440328;     // S & ~D
constexpr DWORD NOTSRCCOPY = 0x00330008;   // ~S
constexpr DWORD NOTSRCERASE = 0x001100A6;  // ~(D | S)
constexpr DWORD DSTERASE = 0x00220326;     // D & ~S
constexpr DWORD MERGEPAINT = 0x00BB0226;   // D | ~S
constexpr DWORD PATCOPY = 0x00F00021;      // P
constexpr DWORD PATINVERT = 0x005A0049;    // D ^ P
constexpr DWORD DSTINVERT = 0x00550009;    // ~D
constexpr DWORD BLACKNESS = 0x00000042;    // 0
constexpr DWORD WHITENESS = 0x00FF0062;    // 1

constexpr int NUMCOLORS = 24;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBRUSH CreateSolidBrush(COLORREF colour);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetDeviceCaps(HDC dc, int index);
COLORREF GetNearestColor(HDC dc, COLORREF colour);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HANDLE updateRegion,
              RECT* update);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
COLORREF GetPixel(HDC dc, int x, int y);

// ---- Rectangles --------------------------------------------------------------

void SetRect(RECT* rect, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* rect);
void OffsetRect(RECT* rect, int dx, int dy);
BOOL IsRectEmpty(const RECT* rect);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);

// ---- Profile ---------------------------------------------------------------

UINT GetProfileInt(const char* section, const char* key, int defaultValue);
int GetProfileString(const char* section, const char* key, const char* defaultText, char* buffer,
                     int size);
BOOL WriteProfileString(const char* section, const char* key, const char* text);

}  // namespace tibo::win
