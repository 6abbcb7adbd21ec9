#include "output/summary.h"

#include <string>

#include "output/factor_line.h"
#include "output/heading.h"
#include "output/table_file.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"

namespace veld {

std::string SummaryRecord(const RunState& state) {
  std::string record = NameLine(state.Subject) + "\r\n";
  record += TotalsText(state.Totals, kLineE, kTypeNP, "  ") + "\r\n";
  record += FactorLine(state.Counts) + "\r\n";
  record += "\r\n";
  return record;
}

AppendStart OpenSummaryForAppending(TextFile& file, const std::string& file_name) {
  // Only a file that is not there counts as absent: an existing file that
  // cannot be read must never be taken for a new one. The probe only opens
  // the file.
  TextAssign(file, file_name);
  const int probe = TextProbeReset(file);
  if (probe != kIoOk && probe != kIoFileNotFound) FatalIoError(probe, file.name);
  AppendStart start;
  start.offset = TextAppend(file);
  // A last record cut short (a power cut; a tail of NUL bytes some file
  // systems leave) is kept as it is, and the next record starts on a line
  // of its own, where every reader finds it.
  start.prefix = TextMissingLineEnd(file);
  return start;
}

void WriteSummary(const RunState& state) { WriteSummary(state, kSummaryFileName); }

void WriteSummary(const RunState& state, const std::string& file_name) {
  TextFile summary;
  const AppendStart start = OpenSummaryForAppending(summary, file_name);
  // The record goes out in one write and is forced to the disk before the
  // report is written, so a later failure cannot leave it half written.
  AppendWhole(summary, start.prefix + SummaryRecord(state));
}

}  // namespace veld
