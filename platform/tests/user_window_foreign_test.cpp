// The active window when it belongs to another program: a stand-in handle whose rectangle the
// backend knows.
#include <gtest/gtest.h>

#include "platform/core/system.h"
#include "platform/win.h"

namespace tibo::win {
namespace {

// A backend reduced to one fact: whether another program's window is active and where it lies. The
// rectangle is written only while active is true.
class OtherProgramActive : public Backend {
 public:
  explicit OtherProgramActive(bool seesOthers = true) {
    offer(Abilities{.othersWindows = seesOthers});
  }
  bool active = true;
  bool foreignActiveWindow(RECT* outer) override {
    if (active) *outer = RECT{100, 50, 300, 250};
    return active;
  }
};

TEST(ForeignActiveWindow, HasAHandleWhoseRectangleComesFromTheBackend) {
  OtherProgramActive backend;
  System system(backend, "");
  // Puts the system in place for the free functions below, with no task running.
  TaskScope scope(system, nullptr);
  HWND active = GetActiveWindow();
  ASSERT_NE(active, 0);
  EXPECT_EQ(GetActiveWindow(), active) << "the same stand-in each time";
  RECT r;
  GetWindowRect(active, &r);
  EXPECT_EQ(r, (RECT{100, 50, 300, 250}));
  EXPECT_FALSE(IsWindow(active));

  // The handle obtained earlier is used again after the window has gone. r still holds the old
  // rectangle, so GetWindowRect has to overwrite it with an empty one.
  backend.active = false;
  EXPECT_EQ(GetActiveWindow(), 0);
  GetWindowRect(active, &r);
  EXPECT_EQ(r, RECT{}) << "gone: an empty rectangle, no obstacle";
}

TEST(ForeignActiveWindow, IsNotAskedOfABackendThatSeesNoOtherProgramsWindows) {
  // active stays true here, so the 0 below comes from the missing ability and not from the lack of
  // such a window.
  OtherProgramActive backend(false);
  System system(backend, "");
  TaskScope scope(system, nullptr);
  EXPECT_EQ(GetActiveWindow(), 0);
}

}  // namespace
}  // namespace tibo::win
