#pragma once
// What a tool started from Explorer writes and says: a stamp of the local
// date and time in a form every file system takes, a name not yet taken,
// and a message short enough for a box.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/wall_time.h"

namespace veld {

// "2026-12-23 16-10-05" (no colons: Windows refuses them in names).
std::string NameStamp(const WallTime& now);

// `folder`/`stem``extension`, or with " (2)", " (3)", … before the extension
// when that name is taken: a name that does not exist yet, as UTF-8.
std::string FreeName(const std::string& folder, std::string_view stem, std::string_view extension);

// The first `most` lines of `text`, and how many more there are.
std::string FirstLines(const std::string& text, std::size_t most);

}  // namespace veld
