#pragma once
// The HTML report's contents from the run's state, after the subject's
// row of results.csv and WriteReport.
#include "model/run_state.h"
#include "output/html_report.h"
#include "output/report.h"

namespace veld {

HtmlReport HtmlReportFromRun(const RunState& state, const CopiedParagraphs& paragraphs);

}  // namespace veld
