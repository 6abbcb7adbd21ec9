/*
 * Fills an HtmlReport from the run's state: CP866 texts become UTF-8, clock times become ISO 8601,
 * and the scores are copied as they are. Nothing is scored here, so counts, totals and indices
 * must be in the state before HtmlReportFromRun is called.
 */
#include "output/html_report_data.h"

#include "output/results_table.h"
#include "platform/pc/cp866.h"
#include "platform/services/wall_clock.h"
#include "scoring/tally.h"

namespace veld {

namespace {

std::vector<std::string> Utf8Lines(const std::vector<TextLine>& lines) {
  std::vector<std::string> utf8;
  utf8.reserve(lines.size());
  for (const TextLine& line : lines) utf8.push_back(Utf8FromCp866(line));
  return utf8;
}

}  // namespace

HtmlReport HtmlReportFromRun(const RunState& state, const CopiedParagraphs& paragraphs) {
  HtmlReport report;
  report.name = Utf8FromCp866(state.Subject.Name);
  report.year_of_birth = Utf8FromCp866(state.Subject.YearOfBirth);
  report.education = Utf8FromCp866(state.Subject.Education);
  report.sex = Utf8FromCp866(state.Subject.Sex);
  report.date = Utf8FromCp866(state.Subject.Date);
  report.started = FormatIso8601(state.SubjectStarted);
  report.finished = FormatIso8601(state.SubjectFinished);
  report.run_id = state.RunId;
  report.subject_number = static_cast<int>(state.SubjectNumber);
  report.program_version = std::string(ProgramVersion());

  report.counts = state.Counts;
  report.totals = state.Totals;
  report.accusation_sensitivity = state.AccusationSensitivity;
  report.group_conformity = state.GroupConformity;
  report.independence_index = state.IndependenceIndex;
  // The paragraphs come from the caller rather than the state; their order and line breaks are
  // kept, since the page splits them at empty lines.
  for (const std::vector<TextLine>& paragraph : paragraphs) {
    report.paragraphs.push_back(Utf8Lines(paragraph));
  }

  for (std::size_t number = 1; number <= kPictureCount; ++number) {
    const ItemText& shown = state.ShownItems[number];
    HtmlReportItem& item = report.items[number];
    // The braces build a temporary vector from the iterator pair, because Utf8Lines takes a
    // vector.
    item.situation_lines = Utf8Lines({shown.SituationLines.items.begin(), shown.SituationLines.items.end()});
    item.code = state.Protocol[number];
    item.response_time_ms = state.ResponseTimesMs[number];
    // The menu lists the answers in factor order.
    const int position = FactorOf(item.code);
    // The factor's number indexes the answer lines directly, with no offset. For 0 the answer
    // stays empty, and the report shows a dash as its factor.
    if (position != 0) item.answer = Utf8FromCp866(shown.AnswerLines[static_cast<std::size_t>(position)]);
  }
  return report;
}

}  // namespace veld
