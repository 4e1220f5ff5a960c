// What includes the X11 backend's header sees no X: neither Xlib nor xcb comes with it.
#include "platform/x11/x11_backend.h"

#if defined(X_H) || defined(_X11_XLIB_H_) || defined(__XCB_H__)
#error "platform/x11/x11_backend.h brings X's headers to those who include it"
#endif

// The program opens the backend by this header alone.
[[maybe_unused]] static auto* const kOpen = &tibo::x11::X11Backend::open;
