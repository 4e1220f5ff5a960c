// The window system's clocks, as the program reads them.
#include "platform/core/system.h"

namespace tibo::win {

DWORD GetCalendarTime() {
  System* system = currentSystem();
  return system ? system->backend().calendarSeconds() : 0;
}

}  // namespace tibo::win
