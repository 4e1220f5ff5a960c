// The scale the desktop asks for: Xft.dpi read from the resources' text, in whole steps of 96 dpi.
#include "platform/x11/desktop_scale.h"

#include <gtest/gtest.h>

#include "platform/core/scale_factor.h"

namespace tibo::x11 {
namespace {

TEST(DesktopScale, XftDpiIsReadFromItsOwnLineTheLastOneWinning) {
  struct Case {
    const char* resources;
    double dpi;
  };
  // Zero means no usable value: no entry, a longer name, a wildcard entry, a word or a negative
  // number. Blanks round the name and the number are ignored, and the last line needs no newline.
  for (const Case& c : {
           Case{"Xft.dpi:\t192\n", 192},
           Case{"Xcursor.size: 48\nXft.dpi: 144\nXft.antialias: 1\n", 144},
           Case{"  Xft.dpi :  120.5  \n", 120.5},
           Case{"Xft.dpi: 96\nXft.dpi: 192", 192},
           Case{"", 0},
           Case{"Xft.dpix: 192\n*.dpi: 192\n", 0},
           Case{"Xft.dpi: lots\n", 0},
           Case{"Xft.dpi: -192\n", 0},
       })
    EXPECT_EQ(xftDpi(c.resources), c.dpi) << c.resources;
}

TEST(DesktopScale, TheScaleIsTheNearestWholeStepOf96DpiHalvesUpFrom1To4) {
  struct Case {
    double dpi;
    int scale;
  };
  // 143 / 96 is just under 1.5 and gives 1, while 144 / 96 is exactly 1.5 and gives 2; 240 / 96 =
  // 2.5 gives 3. An unset dpi of 0 is held up to 1, and 1000, over ten steps, down to 4.
  for (const Case& c : {Case{0, 1}, Case{72, 1}, Case{96, 1}, Case{143, 1}, Case{144, 2},
                        Case{192, 2}, Case{240, 3}, Case{288, 3}, Case{384, 4}, Case{1000, 4}})
    EXPECT_EQ(win::scaleForDpi(c.dpi), c.scale) << c.dpi;
}

}  // namespace
}  // namespace tibo::x11
