/*
 * Carries a subject's record from its start to its row in the results table. BeginSubjectRecord
 * clears what the previous subject left in RunState, the test then fills that state, and
 * WriteResultsRow stamps the end time, copies the state into a SubjectResult and appends it as one
 * CSV record. The items digest is only copied into the row, so it has to be stored in the state
 * after BeginSubjectRecord has cleared it.
 */
#include "output/results_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "output/sha256.h"
#include "output/table_file.h"
#include "platform/files/files.h"
#include "platform/services/wall_clock.h"

namespace veld {

namespace {

// Feeds the file to the hash in pieces of at most 64 KiB, so 100000 bytes go in as 65536 and then
// 34464. An empty file adds nothing.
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

void CheckResultsFile(const std::string& file_name) { CheckTableFile(file_name, ResultsColumns()); }

void BeginSubjectRecord(RunState& state) {
  ++state.SubjectNumber;
  state.SubjectUnderway = false;
  // This count bounds the copying loop in SubjectResultOf, so a subject who stops at once gets
  // empty answer lists.
  state.AnsweredItems = 0;
  state.ResponseTimesMs = {};
  state.Trials = {};
  state.ItemsDigest.clear();
}

std::string ItemsDigest() {
  // One hash runs over both files, so their order is part of the digest.
  Sha256 hash;
  HashFile(hash, "question.dat");
  HashFile(hash, "answer.dat");
  static const char kHex[] = "0123456789abcdef";
  std::string digits;
  for (std::uint8_t byte : hash.Finish()) {
    // Each byte gives two digits, high half first, so the loop stops after eight bytes.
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
  // Answers are numbered from 1 in the state; the three lists grow together, so position k - 1 in
  // each belongs to answer k.
  for (std::size_t k = 1; k <= state.AnsweredItems; ++k) {
    result.protocol.push_back(static_cast<char>(state.Protocol[k]));
    result.response_times_ms.push_back(state.ResponseTimesMs[k]);
    result.trials.push_back(state.Trials[k]);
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
  // Must come first: it sets the SubjectFinished that the row takes as its end.
  EndSubjectRecord(state);
  AppendResultsRow(kResultsFileName, SubjectResultOf(state, complete, state.SubjectFinished));
}

void AppendResultsRow(const std::string& file_name, const SubjectResult& result) {
  AppendTableRecords(file_name, ResultsColumns(), CsvRecord(ResultsFields(result)));
}

}  // namespace veld
