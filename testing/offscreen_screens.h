#pragma once
// Screens of given sizes for window tests on the offscreen platform, so that
// a window is tested on a screen of the size a user has: called before the
// QApplication is built (from a static initializer of the test file), it
// writes the platform's configuration of the screens, side by side from the
// origin, and names it in QT_QPA_PLATFORM. Another platform named in the
// environment (a test watched under X) is left alone.

#include <utility>
#include <vector>

namespace karvel::testing {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Whether the offscreen platform will have these screens, the first the
// primary one.
bool UseOffscreenScreens(const std::vector<ScreenSize>& screens);

}  // namespace karvel::testing
