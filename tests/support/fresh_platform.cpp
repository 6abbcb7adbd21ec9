/*
 * Gives tests a known machine and a headless device driven by a script. Script text is parsed into
 * device options first; a full start also resets the platform, while a feed within a test empties
 * only the keyboard before configuring the device again.
 */
#include "support/fresh_platform.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/headless/replay_script.h"
#include "platform/pc/display.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/platform_state.h"

namespace veld {

namespace {

HeadlessOptions WithScript(std::string_view script) {
  std::string error;
  auto lines = ParseReplayScript(script, &error);
  if (!lines) {
    ADD_FAILURE() << "malformed test script: " << error;
    // ADD_FAILURE records the failure without leaving the function, so an empty script is put in
    // to keep the dereference below valid.
    lines.emplace();
  }
  HeadlessOptions options;
  options.script = std::move(*lines);
  return options;
}

}  // namespace

void StartHeadless(std::string_view script) { StartHeadless(WithScript(script)); }

void StartHeadless(HeadlessOptions options) {
  platform_reset();
  HeadlessConfigure(std::move(options));
}

void FeedScript(std::string_view script) {
  kbd_reset();
  HeadlessConfigure(WithScript(script));
}

void StartTextScreen(std::string_view script) {
  StartHeadless(script);
  display_set_has_screen(true);
}

}  // namespace veld
