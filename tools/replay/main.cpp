// veldoransk-replay: runs the whole program in the current directory with
// the headless device, keys taken from a script. Exits with the program's
// own exit code; 121 for a malformed script or command line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/device/device.h"
#include "platform/device/headless/headless.h"
#include "platform/services/exit_code.h"
#include "platform/services/run_id.h"
#include "platform/services/wall_clock.h"
#include "run/program.h"

using namespace veld;

namespace {

// Gives back the exit code for the caller to return, the same one a malformed script gets.
int Usage() {
  std::fprintf(stderr,
               "usage: veldoransk-replay [--tones FILE] [--snap-at-exit FILE.png] [--dump-at-exit FILE.txt]\n"
               "                         [--no-display] [--seed N] [--start-time 2026-12-23T10:00:00+03:00]\n"
               "                         [--run-id HEX32] SCRIPT\n");
  return kExitMalformedScript;
}

}  // namespace

int main(int argc, char** argv) {
  HeadlessOptions options;
  std::optional<WallTime> start_time;
  std::string run_id;
  std::string script_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value and moves the loop's own `i` past it, so it is
    // not read again as an option or a script. Null when the option came last.
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--start-time") {
      const char* v = value();
      // A missing value and an unreadable time both leave this empty, so one test covers them.
      start_time = v ? ParseIso8601(v) : std::nullopt;
      if (!start_time) {
        std::fprintf(stderr, "veldoransk-replay: --start-time wants a time like 2026-12-23T10:00:00+03:00\n");
        return Usage();
      }
    } else if (arg == "--run-id") {
      const char* v = value();
      // The null test must come first, as a string_view cannot be built from a null pointer.
      if (!v || std::string_view(v).empty() || !FixRunId(v)) {
        std::fprintf(stderr, "veldoransk-replay: --run-id wants 32 hex digits\n");
        return Usage();
      }
      run_id = v;
    } else if (arg == "--tones" || arg == "--snap-at-exit" || arg == "--dump-at-exit" || arg == "--seed") {
      const char* v = value();
      if (!v) return Usage();
      if (arg == "--tones") options.tones_path = v;
      if (arg == "--snap-at-exit") options.snap_at_exit_path = v;
      if (arg == "--dump-at-exit") options.dump_at_exit_path = v;
      // Base 0 lets the prefix choose: 16 and 0x10 are the same seed, and 020 is read as octal,
      // also 16.
      if (arg == "--seed") options.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 0));
    } else if (arg == "--no-display") {
      options.no_display = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      // Unknown options end here; a lone "-" passes on as the script's name and stands for
      // standard input.
      return Usage();
    } else if (script_path.empty()) {
      script_path = arg;
    } else {
      return Usage();
    }
  }
  if (script_path.empty()) return Usage();

  std::stringstream text;
  if (script_path == "-") {
    // Input with no bytes sets the stream's fail bit, but str() still gives an empty text to the
    // parser.
    text << std::cin.rdbuf();
  } else {
    std::ifstream file(script_path, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "veldoransk-replay: cannot read %s\n", script_path.c_str());
      return kExitMalformedScript;
    }
    text << file.rdbuf();
  }
  std::string error;
  auto script = ParseReplayScript(text.str(), &error);
  if (!script) {
    std::fprintf(stderr, "veldoransk-replay: %s: %s\n", script_path.c_str(), error.c_str());
    return kExitMalformedScript;
  }
  // The script moves into the options before the options move into the device; neither is to be
  // used afterwards.
  options.script = std::move(*script);
  HeadlessConfigure(std::move(options));
  // The wall clock starts at the given time as the virtual clock starts.
  if (start_time) FixWallClock(start_time, device::NowMs);
  if (!run_id.empty()) FixRunId(run_id);
  // Device, clock and run id are all set by now, before the program starts.
  return ProgramMain();
}
