#pragma once
#include <string_view>

#include "platform/device/headless/headless.h"

namespace veld {

// How every in-process test starts: a fresh machine (platform_reset) and a
// fresh headless device fed with `script` (replay script lines); a malformed
// script fails the test.
void StartHeadless(std::string_view script = "");
void StartHeadless(HeadlessOptions options);
// The same, with the text screen open, as the program has it before
// graphics and after gr_text_mode.
void StartTextScreen(std::string_view script = "");
// Within a test: a fresh device fed with `script` and an empty keyboard
// queue, on the same machine (screen, settings and modes kept).
void FeedScript(std::string_view script);

}  // namespace veld
