// The text that the user last copied: the CLIPBOARD selection, else PRIMARY, asked for with a
// bounded wait.
#pragma once

#include <string>

#include "platform/x11/connection.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

// The selection's text converted to Latin-1 (characters it has not become '?'), or empty when
// no client owns one or none answers within `waitMs`. `requestor` is a window of ours that
// receives the answer; events for other windows that come meanwhile stay queued.
std::string readClipboard(const Connection& connection, Window requestor, int waitMs);

// UTF-8 text as Latin-1: what has no Latin-1 character becomes '?'.
std::string latin1FromUtf8(const std::string& text);

}  // namespace tibo::x11
