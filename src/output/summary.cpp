#include "output/summary.h"

#include <string>

#include "output/factor_line.h"
#include "output/heading.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"

namespace veld {

namespace {

std::string SummaryRecord(const RunState& state) {
  std::string record = NameLine(state.Subject) + "\r\n";
  record += TotalsText(state.Totals, kLineE, kTypeNP, "  ") + "\r\n";
  record += FactorLine(state.Counts) + "\r\n";
  record += "\r\n";
  return record;
}

// Opens svod.doc for appending, creating it when it does not exist. Only a
// file that is not there counts as absent: an existing file that cannot be
// read must never be taken for a new one. The probe only opens the file.
void OpenSummary(TextFile& file) {
  const int probe = TextProbeReset(file);
  if (probe != kIoOk && probe != kIoFileNotFound) FatalIoError(probe, file.name);
  TextAppend(file);
}

}  // namespace

void WriteSummary(const RunState& state) { WriteSummary(state, kSummaryFileName); }

void WriteSummary(const RunState& state, const std::string& file_name) {
  TextFile summary;
  TextAssign(summary, file_name);
  OpenSummary(summary);
  // The record goes out in one write and is forced to the disk before the
  // report is written, so a later failure cannot leave it half written.
  TextWrite(summary, SummaryRecord(state));
  TextFlush(summary);
  TextClose(summary);
}

}  // namespace veld
