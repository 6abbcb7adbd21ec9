#pragma once
// A table file of this program's form in the working directory (results.csv,
// trials.csv): UTF-8 with a byte-order mark, ';', CR LF, its fixed header
// first. Created with its header only when absent, otherwise only ever
// appended to; each subject's records go out in one write forced to the
// disk, cut back whole when the write fails.
#include <string>
#include <vector>

namespace veld {

// Before a subject starts: an existing table must be one with these columns
// and writable, or the fatal I/O check ends the run, the file untouched.
void CheckTableFile(const std::string& file_name, const std::vector<std::string>& columns);

// Appends `records` (whole CR LF lines) in one write, creating the table with
// its header when absent; the fatal I/O check when it is another table.
void AppendTableRecords(const std::string& file_name, const std::vector<std::string>& columns,
                        const std::string& records);

}  // namespace veld
