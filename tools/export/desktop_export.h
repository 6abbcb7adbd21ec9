#pragma once
// veldoransk-export started from Explorer, where nobody types a command:
// every results.csv and svod.doc among the dropped files and in the dropped
// folders (or in the tool's own folder) merged into a new workbook beside
// them, and a message that says what was read and where the book is.
#include <string>
#include <vector>

#include "model/wall_time.h"

namespace veld {

// The files to merge: each dropped file as it is, and every results.csv
// and svod.doc (in any letter case) in a dropped folder and its subfolders,
// in name order.
std::vector<std::string> FindExportInputs(const std::vector<std::string>& dropped);

struct DesktopMessage {
  std::string text;
  bool failed = false;
};

// Merges `dropped`, or with nothing dropped `own_folder` and its subfolders,
// into "Сводная таблица <date> <time>.xlsx" beside the first dropped item
// (in `own_folder` when none), never replacing a file.
DesktopMessage DesktopExport(const std::vector<std::string>& dropped, const std::string& own_folder,
                             const WallTime& now);

}  // namespace veld
