#pragma once
// veldoransk-score started from Explorer with a protocols file dropped on
// it: the file (UTF-8, or Windows-1251, told apart and said) scored into a
// new folder beside it, and a message that says what was written where.
#include <string>

#include "model/wall_time.h"

namespace veld {

struct ScoreMessage {
  std::string text;
  bool failed = false;
};

// `library` is the paragraph library the reports take (the tool's own
// interpre.doc).
ScoreMessage DesktopScore(const std::string& protocols, const std::string& library, const WallTime& now);

}  // namespace veld
