#include "output/table_file.h"

#include <algorithm>
#include <cstdint>

#include "output/results_table.h"
#include "platform/files/files.h"

namespace veld {

namespace {

struct ExistingTable {
  bool present = false;
  ResultsFileStart start = ResultsFileStart::Empty;
  bool ends_with_line_end = true;
};

// What is there now: absent, or how it begins and ends. Only absence is
// taken for absence; any other failure to read it is the fatal check, so
// that an unreadable table is never created anew.
ExistingTable LookAtTable(const std::string& file_name, const std::vector<std::string>& columns) {
  BinaryFile file;
  BinaryAssign(file, file_name);
  const int probe = BinaryProbeReset(file);
  if (probe == kIoFileNotFound) return {};
  if (probe != kIoOk) FatalIoError(probe, file_name);
  ExistingTable table;
  table.present = true;
  const std::uint64_t size = BinaryFileSize(file);
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, TableHeaderLine(columns).size())), '\0');
  BinaryRead(file, reinterpret_cast<std::uint8_t*>(head.data()), head.size());
  table.start = ClassifyTableStart(head, columns);
  if (size > 0) {
    std::uint8_t last = 0;
    BinarySeek(file, size - 1);
    BinaryRead(file, &last, 1);
    table.ends_with_line_end = last == '\n';
  }
  BinaryClose(file);
  if (table.start == ResultsFileStart::Foreign) FatalIoError(kIoAccessDenied, file_name);
  return table;
}

}  // namespace

void CheckTableFile(const std::string& file_name, const std::vector<std::string>& columns) {
  if (!LookAtTable(file_name, columns).present) return;
  // A table that cannot be written is found now, not after the subject's test.
  TextFile file;
  TextAssign(file, file_name);
  TextAppendRaw(file);
  TextClose(file);
}

void AppendTableRecords(const std::string& file_name, const std::vector<std::string>& columns,
                        const std::string& records) {
  const ExistingTable table = LookAtTable(file_name, columns);
  TextFile file;
  TextAssign(file, file_name);
  std::string bytes;
  if (!table.present) {
    TextCreateNew(file);  // fails rather than truncates if it appeared meanwhile
  } else {
    TextAppendRaw(file);
  }
  if (table.start == ResultsFileStart::Empty) {
    bytes = TableHeaderLine(columns);
  } else if (!table.ends_with_line_end) {
    bytes = "\r\n";  // a last line left open (an edit by hand) is closed, not joined
  }
  bytes += records;
  // One write, forced to the disk; a write that fails is cut back whole.
  TextWrite(file, bytes);
  TextFlush(file);
  TextClose(file);
}

}  // namespace veld
