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

AppendStart OpenTableForAppending(TextFile& file, const std::string& file_name,
                                  const std::vector<std::string>& columns) {
  const ExistingTable table = LookAtTable(file_name, columns);
  TextAssign(file, file_name);
  if (!table.present) {
    TextCreateNew(file);  // fails rather than truncates if it appeared meanwhile
  } else {
    TextAppendRaw(file);
  }
  AppendStart start;
  start.offset = TextSize(file);
  if (start.offset == 0) {
    start.prefix = TableHeaderLine(columns);
    return start;
  }
  // A row cut inside a quoted field (a power cut) would swallow every later
  // row: its quote is closed, so that every reader sees the next row as a
  // row. A last line left open otherwise (an edit by hand) is closed, not
  // joined.
  CsvQuoteScan scan;
  constexpr std::size_t kChunkBytes = 64 * 1024;
  for (std::uint64_t at = 0; at < start.offset; at += kChunkBytes) scan.Feed(TextBytesAt(file, at, kChunkBytes));
  start.prefix = scan.QuoteOpen() ? std::string("\"\r\n") : std::string(TextMissingLineEnd(file));
  return start;
}

void AppendWhole(TextFile& file, std::string_view bytes) {
  // One write, forced to the disk; a write that fails is cut back whole.
  TextWrite(file, bytes);
  TextFlush(file);
  TextClose(file);
}

void AppendTableRecords(const std::string& file_name, const std::vector<std::string>& columns,
                        const std::string& records) {
  TextFile file;
  const AppendStart start = OpenTableForAppending(file, file_name, columns);
  AppendWhole(file, start.prefix + records);
}

}  // namespace veld
