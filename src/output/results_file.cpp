#include "output/results_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "output/sha256.h"
#include "platform/files/files.h"
#include "platform/services/wall_clock.h"

namespace veld {

namespace {

struct ExistingTable {
  bool present = false;
  ResultsFileStart start = ResultsFileStart::Empty;
};

// What is there now: absent, or how it begins and ends. Only absence is
// taken for absence; any other failure to read it is the fatal check, so
// that an unreadable table is never created anew.
ExistingTable LookAtTable(const std::string& file_name, std::string_view header_line) {
  BinaryFile file;
  BinaryAssign(file, file_name);
  const int probe = BinaryProbeReset(file);
  if (probe == kIoFileNotFound) return {};
  if (probe != kIoOk) FatalIoError(probe, file_name);
  ExistingTable table;
  table.present = true;
  const std::uint64_t size = BinaryFileSize(file);
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, header_line.size())), '\0');
  BinaryRead(file, reinterpret_cast<std::uint8_t*>(head.data()), head.size());
  table.start = ClassifyTableStart(head, header_line);
  BinaryClose(file);
  if (table.start == ResultsFileStart::Foreign) FatalIoError(kIoAccessDenied, file_name);
  return table;
}

void HashFile(Sha256& hash, const char* name) {
  BinaryFile file;
  BinaryAssign(file, name);
  BinaryReset(file);
  std::uint64_t left = BinaryFileSize(file);
  std::vector<std::uint8_t> chunk(64 * 1024);
  while (left > 0) {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    BinaryRead(file, chunk.data(), take);
    hash.Update(std::string_view(reinterpret_cast<const char*>(chunk.data()), take));
    left -= take;
  }
  BinaryClose(file);
}

}  // namespace

void CheckResultsFile() { CheckResultsFile(kResultsFileName); }

void CheckResultsFile(const std::string& file_name) {
  if (!LookAtTable(file_name, ResultsHeaderLine()).present) return;
  // A table that cannot be written is found now, not after the subject's test.
  TextFile file;
  TextAssign(file, file_name);
  TextAppendRaw(file);
  TextClose(file);
}

void BeginSubjectRecord(RunState& state) {
  ++state.SubjectNumber;
  state.SubjectUnderway = false;
  state.AnsweredItems = 0;
  state.ResponseTimesMs = {};
  state.ItemsDigest.clear();
}

std::string ItemsDigest() {
  Sha256 hash;
  HashFile(hash, "question.dat");
  HashFile(hash, "answer.dat");
  static const char kHex[] = "0123456789abcdef";
  std::string digits;
  for (std::uint8_t byte : hash.Finish()) {
    if (digits.size() >= 16) break;
    digits.push_back(kHex[byte >> 4]);
    digits.push_back(kHex[byte & 15]);
  }
  return digits;
}

SubjectResult SubjectResultOf(const RunState& state, bool complete, const WallTime& finished) {
  SubjectResult result;
  result.run_id = state.RunId;
  result.subject_number = state.SubjectNumber;
  result.complete = complete;
  result.started = state.SubjectStarted;
  result.finished = finished;
  result.questionnaire = state.Subject;
  for (std::size_t k = 1; k <= state.AnsweredItems; ++k) {
    result.protocol.push_back(static_cast<char>(state.Protocol[k]));
    result.response_times_ms.push_back(state.ResponseTimesMs[k]);
  }
  result.counts = state.Counts;
  result.totals = state.Totals;
  result.accusation_pct = state.AccusationSensitivity;
  result.gcr_pct = state.GroupConformity;
  result.independence_index = state.IndependenceIndex;
  result.items_sha256 = state.ItemsDigest;
  result.program_version = std::string(ProgramVersion());
  return result;
}

void EndSubjectRecord(RunState& state) {
  state.SubjectUnderway = false;
  // The HTML report names the same moment as the row.
  state.SubjectFinished = ReadWallClock();
}

void WriteResultsRow(RunState& state, bool complete) {
  EndSubjectRecord(state);
  AppendResultsRow(kResultsFileName, SubjectResultOf(state, complete, state.SubjectFinished));
}

AppendStart OpenResultsForAppending(TextFile& file, const std::string& file_name) {
  return OpenTableForAppending(file, file_name, ResultsHeaderLine());
}

AppendStart OpenTableForAppending(TextFile& file, const std::string& file_name, std::string_view header_line) {
  const ExistingTable table = LookAtTable(file_name, header_line);
  TextAssign(file, file_name);
  if (!table.present) {
    TextCreateNew(file);  // fails rather than truncates if it appeared meanwhile
  } else {
    TextAppendRaw(file);
  }
  AppendStart start;
  start.offset = TextSize(file);
  if (start.offset == 0) {
    start.prefix = header_line;
    return start;
  }
  // A row cut inside a quoted field (a power cut) would swallow every later
  // row: its quote is closed, so that every reader sees the next row as a
  // row. A last line left open otherwise (an edit by hand) is closed, not
  // joined.
  CsvQuoteScan scan;
  constexpr std::size_t kChunkBytes = 64 * 1024;
  for (std::uint64_t at = 0; at < start.offset; at += kChunkBytes) scan.Feed(TextBytesAt(file, at, kChunkBytes));
  if (scan.QuoteOpen()) {
    start.prefix = "\"\r\n";
  } else {
    start.prefix = TextMissingLineEnd(file);
  }
  return start;
}

void AppendWhole(TextFile& file, std::string_view bytes) {
  // One write, forced to the disk; a write that fails is cut back whole.
  TextWrite(file, bytes);
  TextFlush(file);
  TextClose(file);
}

void AppendResultsRow(const std::string& file_name, const SubjectResult& result) {
  TextFile file;
  const AppendStart start = OpenResultsForAppending(file, file_name);
  AppendWhole(file, start.prefix + CsvRecord(ResultsFields(result)));
}

}  // namespace veld
