// The one place the program picks the window system it runs on, and names itself to it.
#pragma once

#include <memory>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/backend_host.h"

namespace tibo::program {

// Who Tibo is to the window system: the name it runs under, its windows' class, its icon.
const win::ProgramIdentity& identity();

// The X display `displayName` names (nullptr: the one $DISPLAY names), reporting to `host`; or
// nullptr, with the one line that says why in `*problem`.
std::unique_ptr<win::Backend> openWindowSystem(const char* displayName, win::BackendHost& host,
                                               std::string* problem);

// The scale to show the program at: `asked` on the command line (1 to 4), else the desktop's as
// GTK and Qt read it: GDK_SCALE (`gdkScale`, may be null), else what `desktop` asks for (Xft.dpi).
int programScale(int asked, const char* gdkScale, win::Backend& desktop);

}  // namespace tibo::program
