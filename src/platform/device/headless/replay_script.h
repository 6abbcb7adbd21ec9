#pragma once
// The replay script of veldoransk-replay: one instruction per line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

struct ScriptKey {
  std::uint8_t code;  // character code, or the scan code when extended
  bool extended;
};

struct ScriptLine {
  enum class Kind { Keys, Wait, Snap, Dump };
  Kind kind;
  std::vector<ScriptKey> keys;  // Keys: from `key` (one) or `type` (one per character)
  int wait_ms = 0;              // Wait
  std::string path;             // Snap, Dump
  int line_number = 0;
};

// The key a `key` line names, or nothing when the name is unknown.
std::optional<ScriptKey> ScriptKeyByName(std::string_view name);

// Parses a whole script; on a malformed line, nothing, and `error` says which and why.
std::optional<std::vector<ScriptLine>> ParseReplayScript(std::string_view text, std::string* error);

}  // namespace veld
