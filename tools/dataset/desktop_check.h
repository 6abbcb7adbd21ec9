#pragma once
// `veldoransk-dataset` started by a double click: its own folder checked,
// the findings shown in a message box when they are few, or written to a
// text report beside the program (to be opened in Notepad) when many.
#include <string>

#include "model/wall_time.h"

namespace veld {

struct CheckMessage {
  std::string text;         // for the box: the findings, or where the report is
  std::string report_path;  // the text report written, when there are many
  bool findings = false;
};

// At most this many findings go in a box; more go to a report.
constexpr std::size_t kFindingsInBox = 12;

CheckMessage DesktopCheck(const std::string& folder, const WallTime& now);

}  // namespace veld
