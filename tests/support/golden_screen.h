#pragma once
// Golden snapshots of the graphics screen: tests/golden/<name>.png holds the
// screen as it must be, each colour number as its standard EGA colour. Run a
// test with VELD_UPDATE_GOLDEN=1 to write the snapshot anew (and look at it).
#include <string>

#include <gtest/gtest.h>

namespace veld {

::testing::AssertionResult ScreenMatchesGolden(const std::string& name);

}  // namespace veld
