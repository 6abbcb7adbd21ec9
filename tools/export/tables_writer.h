#pragma once
// Where the three tables go: an Excel workbook, or plain CSV files.
#include <memory>
#include <string>

#include "group_tables.h"

namespace veld {

struct ProfileNotes {
  long complete = 0;     // subjects in the profile
  long interrupted = 0;  // kept in the tables, left out of the profile
};

class TablesWriter {
 public:
  virtual ~TablesWriter() = default;
  virtual void AddSubject(const CellRow& row) = 0;
  virtual void AddAnswer(const CellRow& row) = 0;
  // Writes the profile and puts the files in place; throws ExportError.
  virtual void Finish(const GroupProfile& profile, const ProfileNotes& notes) = 0;
};

// The workbook of sheets "Испытуемые", "Ответы" and "Профиль группы", in
// libxlsxwriter's constant-memory mode.
std::unique_ptr<TablesWriter> OpenWorkbook(const std::string& path, bool replace);
// subjects.csv, answers.csv and group_profile.csv in `directory`: UTF-8
// without byte-order mark, ',', '.' decimals, LF.
std::unique_ptr<TablesWriter> OpenCsvTables(const std::string& directory, bool replace);

}  // namespace veld
