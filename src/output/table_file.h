#pragma once
// A table file of this program's form in the working directory (results.csv,
// trials.csv): UTF-8 with a byte-order mark, ';', CR LF, its fixed header
// first. Created with its header only when absent, otherwise only ever
// appended to; each subject's records go out in one write forced to the
// disk, cut back whole when the write fails.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

struct TextFile;

// Where an appended file's new bytes begin, and what must go before them
// there: the header of a new table, or the end of a last line left open.
struct AppendStart {
  std::uint64_t offset = 0;
  std::string prefix;
};
// Opens the table `file_name` for appending (TextFile, under its lock),
// creating it when absent; the fatal I/O check when it is another table.
AppendStart OpenTableForAppending(TextFile& file, const std::string& file_name,
                                  const std::vector<std::string>& columns);
// Writes `bytes` in one request, forces them to the disk and closes.
void AppendWhole(TextFile& file, std::string_view bytes);

// Before a subject starts: an existing table must be one with these columns
// and writable, or the fatal I/O check ends the run, the file untouched.
void CheckTableFile(const std::string& file_name, const std::vector<std::string>& columns);

// Appends `records` (whole CR LF lines) in one write, creating the table with
// its header when absent; the fatal I/O check when it is another table.
void AppendTableRecords(const std::string& file_name, const std::vector<std::string>& columns,
                        const std::string& records);

}  // namespace veld
