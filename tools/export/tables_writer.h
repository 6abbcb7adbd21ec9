#pragma once
// Where the tables go: an Excel workbook, plain CSV files, an SPSS or a
// Stata file.
#include <memory>
#include <string>
#include <vector>

#include "group_tables.h"

namespace veld {

// One input file as the export read it.
struct InputReport {
  std::string path;
  std::string kind;  // "results.csv" or "svod.doc"
  long rows = 0;     // rows or records read
  long kept = 0;     // written to the tables
  long duplicates = 0;
  long malformed = 0;
  long flagged = 0;
  std::string trials;  // the trials.csv read beside it, if any
};

// What the export did, for the summary and the sheet "О выгрузке".
struct ExportReport {
  std::string written_at;  // local time, ISO 8601
  std::string version;
  std::string options;  // the options that change the tables (--no-names, --coarse)
  std::vector<InputReport> inputs;
  long rows = 0;
  long subjects = 0;
  long complete = 0;     // in the profile
  long interrupted = 0;  // kept in the tables, left out of the profile
  long disputed = 0;     // complete, but their counts disagree: left out of the profile
  long duplicates = 0;
  long duplicates_differing = 0;
  long in_results = 0;  // svod.doc records of subjects also in a results.csv beside it
  long malformed = 0;
  long flagged = 0;
  long same_files = 0;
  long sex_unrecognised = 0;  // a sex answer that is none of the usual spellings
  long cells_marked = 0;      // text repaired or cut to fit a cell
};

class TablesWriter {
 public:
  virtual ~TablesWriter() = default;
  virtual void AddSubject(const CellRow& row) = 0;
  virtual void AddAnswer(const CellRow& row) = 0;
  // Writes the profile and puts the files in place; throws ExportError.
  virtual void Finish(const GroupProfile& profile, const ExportReport& report) = 0;
};

// The workbook of sheets "Испытуемые", "Ответы", "Профиль группы",
// "О выгрузке" and "Кодбук", in libxlsxwriter's constant-memory mode.
std::unique_ptr<TablesWriter> OpenWorkbook(const std::string& path, bool replace);
// subjects.csv, answers.csv and group_profile.csv in `directory`: UTF-8
// without byte-order mark, ',', '.' decimals, LF.
std::unique_ptr<TablesWriter> OpenCsvTables(const std::string& directory, bool replace);
// The subjects table as an SPSS .sav or a Stata .dta file.
enum class StatFormat { Spss, Stata };
std::unique_ptr<TablesWriter> OpenStatFile(const std::string& path, bool replace, StatFormat format, bool coarse);

}  // namespace veld
