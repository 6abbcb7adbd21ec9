#pragma once
// The headless device: keys from a replay script, a virtual clock, PNG and
// text snapshots. Tests and veldoransk-replay link it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/headless/replay_script.h"

namespace veld {

struct HeadlessOptions {
  std::vector<ScriptLine> script;
  std::string tones_path;           // --tones: every speaker change as "<ms> <hz>"
  std::string snap_at_exit_path;    // --snap-at-exit
  std::string dump_at_exit_path;    // --dump-at-exit
  bool no_display = false;          // --no-display: opening the screen fails
  std::uint32_t seed = 0x2545F491;  // time-of-day seed of the random generator
  // Each key line's keys reach the program this long after they arrived, as
  // when a window device's program is busy as a key comes (tests only).
  std::uint64_t key_read_delay_ms = 0;
};

// Sets up the device for one run; the previous state (script, clock) is dropped.
void HeadlessConfigure(HeadlessOptions options);

// The screen as it is now: a 640x350 PNG; the text screen as text (25 lines
// of 80 UTF-8 characters, then 25 lines of 80 attribute bytes in hex).
bool WriteScreenPng(const std::string& path);
bool WriteTextDump(const std::string& path);
std::string TextDump();

// Every speaker change so far, as (virtual ms, hz) pairs.
struct ToneChange {
  std::uint64_t ms;
  int hz;
};
const std::vector<ToneChange>& HeadlessTones();

}  // namespace veld
