#include "platform/device/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>

#include "platform/device/device.h"
#include "platform/device/host.h"
#include "platform/device/png_io.h"
#include "platform/pc/cp866.h"
#include "platform/pc/graphics.h"

namespace veld {

namespace {

// Who asks the device to move the script on.
enum class Asker {
  Delay,  // time passes; only the end of a `wait` moves the script
  Poll,   // the program asks whether a key is waiting
  Wait,   // the program blocks for a key
};

struct HeadlessState {
  HeadlessOptions options;
  std::size_t next_line = 0;
  std::optional<std::uint64_t> wait_until_ms;
  // After a key line the next line is reached only when the queue is empty
  // and the program asks for input.
  bool waiting_for_input = false;
  // A snapshot right after a key is taken when the program blocks (or polls
  // a second time), so that it shows what the program drew for the key.
  bool snapshot_deferred = false;
  std::uint64_t now_ms = 0;
  std::uint64_t presented_generation = 0;
  std::vector<ToneChange> tones;
  std::FILE* tones_file = nullptr;
};

HeadlessState& State() {
  static HeadlessState state;
  return state;
}

bool ScriptFinished() {
  const HeadlessState& s = State();
  return s.next_line >= s.options.script.size() && !s.wait_until_ms;
}

bool IsSnapshot(const ScriptLine& line) {
  return line.kind == ScriptLine::Kind::Snap || line.kind == ScriptLine::Kind::Dump;
}

void RunLine(const ScriptLine& line) {
  HeadlessState& s = State();
  switch (line.kind) {
    case ScriptLine::Kind::Keys:
      for (const ScriptKey& key : line.keys) {
        if (key.extended) {
          host::PushExtendedKey(key.code);
        } else {
          host::PushKey(key.code);
        }
      }
      s.waiting_for_input = true;
      s.snapshot_deferred = false;
      s.now_ms += s.options.key_read_delay_ms;
      break;
    case ScriptLine::Kind::Wait: s.wait_until_ms = s.now_ms + static_cast<std::uint64_t>(line.wait_ms); break;
    case ScriptLine::Kind::Snap:
      if (!WriteScreenPng(line.path)) std::fprintf(stderr, "veldoransk-replay: cannot write %s\n", line.path.c_str());
      break;
    case ScriptLine::Kind::Dump:
      if (!WriteTextDump(line.path)) std::fprintf(stderr, "veldoransk-replay: cannot write %s\n", line.path.c_str());
      break;
  }
}

void Advance(Asker asker) {
  HeadlessState& s = State();
  for (;;) {
    if (s.wait_until_ms) {
      if (s.now_ms < *s.wait_until_ms) return;
      s.wait_until_ms.reset();
      s.waiting_for_input = false;
    }
    if (s.next_line >= s.options.script.size()) return;
    if (s.waiting_for_input) {
      if (asker == Asker::Delay || host::KeyWaiting()) return;
      if (asker == Asker::Poll && IsSnapshot(s.options.script[s.next_line]) && !s.snapshot_deferred) {
        s.snapshot_deferred = true;
        return;
      }
      s.waiting_for_input = false;
      s.snapshot_deferred = false;
    }
    RunLine(s.options.script[s.next_line++]);
  }
}

[[noreturn]] void ScriptEnded() {
  std::fprintf(stderr, "veldoransk-replay: the script has ended and the program waits for a key\n");
  host::RequestClose(kExitScriptEnded);
}

void PassTime(std::uint64_t until_ms) {
  HeadlessState& s = State();
  // Stop at the end of each `wait` on the way, so that its following lines
  // are reached at the right moment.
  while (s.now_ms < until_ms) {
    s.now_ms = s.wait_until_ms && *s.wait_until_ms > s.now_ms ? std::min(until_ms, *s.wait_until_ms) : until_ms;
    Advance(Asker::Delay);
  }
}

// The virtual screen shows a change the moment the program next waits or
// asks for input, before any time passes.
void Present() {
  HeadlessState& s = State();
  if (host::FrameGeneration() == s.presented_generation) return;
  s.presented_generation = host::FrameGeneration();
  host::FramePresented(s.now_ms);
}

}  // namespace

void HeadlessConfigure(HeadlessOptions options) {
  HeadlessState& s = State();
  if (s.tones_file) std::fclose(s.tones_file);
  s = HeadlessState{};
  s.options = std::move(options);
  if (!s.options.tones_path.empty()) s.tones_file = std::fopen(s.options.tones_path.c_str(), "w");
}

const std::vector<ToneChange>& HeadlessTones() { return State().tones; }

std::string TextDump() {
  std::string out;
  for (int row = 1; row <= kConsoleRows; ++row) {
    std::string cells;
    for (int column = 1; column <= kConsoleColumns; ++column) {
      const std::uint8_t c = host::TextCell(column, row).character;
      cells.push_back(static_cast<char>(c == 0 ? ' ' : c));
    }
    // Control codes shown as their pictures, so that each row stays one line.
    for (const char cell : cells) {
      const auto c = static_cast<unsigned char>(cell);
      if (c < 32) {
        const char32_t picture = 0x2400 + c;
        out.push_back(static_cast<char>(0xE0 | picture >> 12));
        out.push_back(static_cast<char>(0x80 | (picture >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (picture & 0x3F)));
      } else {
        out += Utf8FromCp866(std::string(1, static_cast<char>(c)));
      }
    }
    out.push_back('\n');
  }
  static const char kHex[] = "0123456789ABCDEF";
  for (int row = 1; row <= kConsoleRows; ++row) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      const std::uint8_t a = host::TextCell(column, row).attribute;
      out.push_back(kHex[a >> 4]);
      out.push_back(kHex[a & 15]);
    }
    out.push_back('\n');
  }
  return out;
}

bool WriteTextDump(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << TextDump();
  return static_cast<bool>(file);
}

bool WriteScreenPng(const std::string& path) {
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx);
  host::ComposeFrame(rgb.data());
  return WritePngRgb(path, rgb.data(), kScreenWidthPx, kScreenHeightPx);
}

namespace device {

int Open() {
  Advance(Asker::Delay);
  return State().options.no_display ? kGrNotDetected : kGrOk;
}

void PollInput() {
  Present();
  Advance(Asker::Poll);
  if (host::KeyWaiting()) return;
  if (ScriptFinished()) ScriptEnded();
  // A poll that finds no key lets 1 ms pass, so polling loops move through a `wait`.
  PassTime(State().now_ms + 1);
}

void WaitForInput(int timeout_ms) {
  HeadlessState& s = State();
  Present();
  Advance(Asker::Wait);
  if (host::KeyWaiting()) return;
  if (ScriptFinished()) ScriptEnded();
  // Only the end of a `wait` can bring the next key now.
  const std::uint64_t deadline =
      timeout_ms < 0 ? std::numeric_limits<std::uint64_t>::max() : s.now_ms + static_cast<std::uint64_t>(timeout_ms);
  if (s.wait_until_ms) PassTime(std::min(deadline, *s.wait_until_ms));
  Advance(Asker::Wait);
}

void Delay(int ms) {
  Present();
  PassTime(State().now_ms + static_cast<std::uint64_t>(std::max(ms, 0)));
}

std::uint64_t NowMs() { return State().now_ms; }

std::uint32_t TimeOfDaySeed() { return State().options.seed; }

void SetSpeaker(int hz) {
  HeadlessState& s = State();
  s.tones.push_back({s.now_ms, hz});
  if (s.tones_file) std::fprintf(s.tones_file, "%llu %d\n", static_cast<unsigned long long>(s.now_ms), hz);
}

void Bell() {}

void ReportFatal(std::string_view) {}

void Finish(int) {
  HeadlessState& s = State();
  if (!s.options.snap_at_exit_path.empty()) WriteScreenPng(s.options.snap_at_exit_path);
  if (!s.options.dump_at_exit_path.empty()) WriteTextDump(s.options.dump_at_exit_path);
  if (s.tones_file) {
    std::fclose(s.tones_file);
    s.tones_file = nullptr;
  }
}

}  // namespace device

}  // namespace veld
