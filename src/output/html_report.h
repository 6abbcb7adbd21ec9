#pragma once
// A subject's printable report: one self-contained UTF-8 HTML5 page with its
// styles and charts inline, no script and nothing loaded from elsewhere.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/run_state.h"

namespace veld {

// One of the 24 items as the subject saw and answered it. Texts in UTF-8.
struct HtmlReportItem {
  std::vector<std::string> situation_lines;
  std::string answer;     // the text of the answer chosen
  ResponseCode code = 0;  // its code; 0 when the item was not answered
  std::optional<std::uint32_t> response_time_ms;
};

// Everything the report shows. Texts in UTF-8, as typed or read.
struct HtmlReport {
  // The five questionnaire answers.
  std::string name, year_of_birth, education, sex, date;
  // Local times in ISO 8601 with seconds and the UTC offset.
  std::string started, finished;
  // A protocol given on paper and scored later: its test date is the one it
  // carries (`date`), and `finished` is when it was scored.
  bool from_paper = false;
  std::string run_id;
  int subject_number = 0;
  std::string program_version;

  FactorCounts counts;
  ProfileTotals totals;
  double accusation_sensitivity = 0;
  double group_conformity = 0;
  double independence_index = 0;
  // The interpretation paragraphs in report order, each as its lines.
  std::vector<std::vector<std::string>> paragraphs;
  OneBased<HtmlReportItem, kPictureCount> items;
};

std::string HtmlReportDocument(const HtmlReport& report);

}  // namespace veld
