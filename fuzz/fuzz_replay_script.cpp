// The replay script parser over arbitrary bytes. A script is taken or
// refused with a message naming a line of it; a taken script's lines are
// well formed: keys only from key or type lines, a `key` line one key,
// waits not negative, snapshot paths given and trimmed, line numbers of the
// script ascending. Every `key` line must give the key its name gives, and
// each named key must survive a round trip through a script of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/device/headless/replay_script.h"

using namespace veld;

namespace {

std::size_t ScriptLineCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t start = 0; start < text.size(); ++count) {
    const std::size_t end = text.find('\n', start);
    start = end == std::string_view::npos ? text.size() : end + 1;
  }
  return count;
}

// What trimming takes off the front of a line's argument, and off its end.
bool LeadingBlank(char c) { return c == ' ' || c == '\t'; }
bool Blank(char c) { return LeadingBlank(c) || c == '\r'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  std::string error;
  const auto script = ParseReplayScript(text, &error);
  const int line_count = static_cast<int>(ScriptLineCount(text));
  if (!script) {
    fuzz::Check(error.rfind("line ", 0) == 0, "a refusal does not name its line");
    const int line = std::atoi(error.c_str() + 5);
    fuzz::Check(line >= 1 && line <= line_count, "a refusal names a line the script does not have");
    return 0;
  }
  int previous = 0;
  for (const ScriptLine& line : *script) {
    fuzz::Check(line.line_number > previous && line.line_number <= line_count, "line numbers do not ascend");
    previous = line.line_number;
    switch (line.kind) {
      case ScriptLine::Kind::Keys:
        for (const ScriptKey& key : line.keys) {
          fuzz::Check(key.extended || key.code != 0, "a key of code 0 would read as an extended key");
        }
        break;
      case ScriptLine::Kind::Wait:
        fuzz::Check(line.wait_ms >= 0 && line.keys.empty(), "a wait is negative or carries keys");
        break;
      case ScriptLine::Kind::Snap:
      case ScriptLine::Kind::Dump:
        fuzz::Check(
            !line.path.empty() && !LeadingBlank(line.path.front()) && !Blank(line.path.back()) && line.keys.empty(),
            "a snapshot path is empty or untrimmed");
        break;
    }
  }
  // A `key` line of a name alone (blanks around it are the line's, not the
  // name's): its key, the same as the name gives.
  const std::string name(text.substr(0, std::min<std::size_t>(text.find_first_of("\r\n"), 16)));
  if (name.empty() || LeadingBlank(name.front()) || Blank(name.back())) return 0;
  if (const auto key = ScriptKeyByName(name)) {
    const auto single = ParseReplayScript("key " + name + "\n", nullptr);
    fuzz::Check(single && single->size() == 1 && single->front().keys.size() == 1, "a known key name is refused");
    const ScriptKey& got = single->front().keys.front();
    fuzz::Check(got.code == key->code && got.extended == key->extended, "a key line gives another key");
  }
  return 0;
}
