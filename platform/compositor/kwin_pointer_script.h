// The pointer from KWin: a script the program loads into KWin at its start, which reports
// workspace.cursorPos to a bus name of the instance's own while the pointer moves, and which
// the program unloads at its end. A script left by an instance that was killed is unloaded by
// the next one that starts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/compositor/compositor_pointer.h"
#include "platform/compositor/pointer_listener.h"
#include "platform/compositor/session_bus.h"

namespace tibo::compositor {

class KWinPointerScript final : public CompositorPointer {
 public:
  // nullptr where KWin does not run or will not load the script (one line on standard error
  // then says so).
  static std::unique_ptr<KWinPointerScript> open(std::unique_ptr<SessionBus> bus);
  ~KWinPointerScript() override;

  std::optional<PointerPosition> position() override { return listener_.latest(); }

 private:
  KWinPointerScript(std::unique_ptr<SessionBus> bus, const std::string& kwin);
  bool load();

  std::unique_ptr<SessionBus> bus_;
  PointerListener listener_;
  std::filesystem::path file_;  // the script's text, which KWin reads when it loads it
  bool loaded_ = false;
};

}  // namespace tibo::compositor
