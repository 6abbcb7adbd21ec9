/*
 * Turns the text of a replay script into a list of instructions, one for each line that is neither
 * blank nor a `#` comment. ParseReplayScript cuts off a line at a time, takes its first word as
 * the instruction and stops at the first line it cannot accept, so a caller gets the whole script
 * or nothing. The names on a `key` line go through ScriptKeyByName, while `type` converts its
 * characters to CP866 directly and knows no key names. Nothing is executed here.
 */
#include "platform/device/headless/replay_script.h"

#include <array>
#include <charconv>

#include "platform/pc/cp866.h"
#include "platform/pc/keyboard.h"

namespace veld {

namespace {

struct NamedKey {
  std::string_view name;
  ScriptKey key;
};

// F12 is not in this table; ScriptKeyByName handles it by itself.
constexpr std::array<NamedKey, 26> kNamedKeys = {{
    {"Enter", {kKeyEnter, false}},
    {"Esc", {kKeyEsc, false}},
    {"Backspace", {kKeyBackspace, false}},
    {"Tab", {kKeyTab, false}},
    {"Space", {' ', false}},
    {"Up", {kScanUp, true}},
    {"Down", {kScanDown, true}},
    {"Left", {kScanLeft, true}},
    {"Right", {kScanRight, true}},
    {"Home", {kScanHome, true}},
    {"End", {kScanEnd, true}},
    {"PgUp", {kScanPgUp, true}},
    {"PgDn", {kScanPgDn, true}},
    {"Ins", {kScanIns, true}},
    {"Del", {kScanDel, true}},
    {"F1", {59, true}},
    {"F2", {60, true}},
    {"F3", {61, true}},
    {"F4", {62, true}},
    {"F5", {63, true}},
    {"F6", {64, true}},
    {"F7", {65, true}},
    {"F8", {66, true}},
    {"F9", {67, true}},
    {"F10", {68, true}},
    {"F11", {kScanF11, true}},
}};

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

}  // namespace

// Names are case-sensitive and tried before the single character, so `Up` is the arrow key while
// `U` is the letter.
std::optional<ScriptKey> ScriptKeyByName(std::string_view name) {
  for (const auto& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  if (name == "F12") return ScriptKey{kScanF12, true};
  // Ctrl-A gives 1 and Ctrl-Z gives 26. A lower-case `Ctrl-a` falls through and fails below as
  // more than one character.
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' && name[5] <= 'Z') {
    return ScriptKey{static_cast<std::uint8_t>(name[5] - 'A' + 1), false};
  }
  // A single character.
  std::size_t pos = 0;
  if (name.empty()) return std::nullopt;
  const char32_t cp = NextCodepoint(name, pos);
  if (pos != name.size()) return std::nullopt;
  const auto byte = Cp866FromCodepoint(cp);
  if (!byte || *byte < 32) return std::nullopt;
  return ScriptKey{*byte, false};
}

std::optional<std::vector<ScriptLine>> ParseReplayScript(std::string_view text, std::string* error) {
  std::vector<ScriptLine> lines;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // On the last line `end` may be npos; npos + 1 would wrap to 0 and hand back the same text for
    // ever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    // `type` reads from `raw`, so the carriage return of a CRLF line would otherwise be typed.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    const std::string_view trimmed = Trim(raw);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    const std::size_t space = trimmed.find(' ');
    const std::string_view word = trimmed.substr(0, space);
    ScriptLine line{};
    line.line_number = number;
    if (word == "type") {
      // Everything after the one blank that follows `type`, blanks included.
      const std::size_t start = raw.find("type") + 4;
      // The untrimmed line is used to keep blanks: `  type ab ` has `start` 6 and types `ab` and a
      // blank. With a bare `type`, `start` is the end of the line and substr(start + 1) would
      // throw, so that case gives an instruction with no keys.
      std::string_view typed = start < raw.size() ? raw.substr(start + 1) : std::string_view{};
      line.kind = ScriptLine::Kind::Keys;
      for (std::size_t pos = 0; pos < typed.size();) {
        const auto byte = Cp866FromCodepoint(NextCodepoint(typed, pos));
        if (!byte) return fail("a character of `type` has no CP866 code");
        // A 0 in the queue would start an extended key.
        if (*byte == 0) return fail("`type` cannot give the character 0");
        line.keys.push_back({*byte, false});
      }
      lines.push_back(std::move(line));
      continue;
    }
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view{} : Trim(trimmed.substr(space + 1));
    if (word == "key") {
      // Several names: the keys are queued at once, typed ahead of the program.
      line.kind = ScriptLine::Kind::Keys;
      for (std::string_view rest = argument; !rest.empty();) {
        const std::size_t blank = rest.find_first_of(" \t");
        const std::string_view name = rest.substr(0, blank);
        const auto key = ScriptKeyByName(name);
        if (!key) return fail("unknown key '" + std::string(name) + "'");
        line.keys.push_back(*key);
        rest = blank == std::string_view::npos ? std::string_view{} : Trim(rest.substr(blank));
      }
      if (line.keys.empty()) return fail("unknown key ''");
    } else if (word == "wait") {
      int ms = -1;
      const auto result = std::from_chars(argument.data(), argument.data() + argument.size(), ms);
      // The whole argument must be consumed: `10ms` stops at the `m` and fails, as do an empty
      // argument, a negative number and one too large for int.
      if (result.ec != std::errc{} || result.ptr != argument.data() + argument.size() || ms < 0) {
        return fail("`wait` needs a number of milliseconds");
      }
      line.kind = ScriptLine::Kind::Wait;
      line.wait_ms = ms;
    } else if (word == "snap" || word == "dump") {
      if (argument.empty()) return fail("`" + std::string(word) + "` needs a file name");
      line.kind = word == "snap" ? ScriptLine::Kind::Snap : ScriptLine::Kind::Dump;
      // The argument is the whole rest of the line, so a file name may contain blanks.
      line.path = std::string(argument);
    } else {
      return fail("unknown instruction '" + std::string(word) + "'");
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace veld
