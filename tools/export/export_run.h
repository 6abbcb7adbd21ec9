#pragma once
// veldoransk-export: results.csv files and legacy svod.doc files from any
// number of PCs into one workbook (and, on request, plain CSV tables).
#include <iosfwd>
#include <string>
#include <vector>

namespace veld {

struct ExportOptions {
  std::vector<std::string> inputs;
  std::string workbook_path;  // -o
  std::string csv_directory;  // --csv
  std::string sav_path;       // --sav: the subjects table for SPSS
  std::string dta_path;       // --dta: the subjects table for Stata
  std::string key_path;       // --key, with --no-names: read when it exists, then rewritten
  bool no_names = false;
  bool coarse = false;  // no year of birth, dates in place of times
  bool strict = false;
  bool force = false;  // replace existing output files
};

// Runs the export; the summary goes to `out`, every skipped or flagged row
// and every failure to `err`. Returns the exit code: 0 done, 1 failed (with
// --strict also for a malformed row; nothing is written then).
int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace veld
