#include "output/report.h"

#include <string>
#include <utility>
#include <vector>

#include "output/factor_line.h"
#include "output/heading.h"
#include "output/index_texts.h"
#include "output/library_line.h"
#include "output/summary.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"

namespace veld {

namespace {

// The library being read, the library line last read (a header line, or
// the library's first line), and the report's text so far with what has
// been copied into it.
struct ReportFiles {
  TextFile library;
  TextLine line;
  ReportText text;
};

// The report's lines end in CR LF, as the file layer writes them.
void WriteLine(std::string& report, std::string_view line = {}) {
  report.append(line);
  report.append("\r\n");
}

// Only these slots carry paragraphs into the report.
constexpr std::size_t kReportSlots = 27;

void WriteHeading(const RunState& state, std::string& report) {
  WriteLine(report, ReportTitleLine());
  WriteLine(report);
  for (const std::string& line : SubjectLines(state.Subject)) WriteLine(report, line);
  WriteLine(report);
  WriteLine(report, TotalsText(state.Totals, kLineE, kLineM, "   "));
  WriteLine(report, TotalsText(state.Totals, kTypeOD, kTypeNP, "   "));
  WriteLine(report, FactorLine(state.Counts));
}

void WriteIndices(const RunState& state, std::string& report) {
  WriteLine(report, Cp866FromUtf8("                     Индекс самостоятельности равен ") +
                        IndependenceFigure(state.Counts, state.IndependenceIndex));
  WriteLine(report);
  WriteLine(report, Cp866FromUtf8("              Чувствительность к прямому обвинению - ") +
                        PercentFigure(state.AccusationSensitivity) + " %");
  WriteLine(report);
  WriteLine(report, Cp866FromUtf8("                     GCR равен ") + PercentFigure(state.GroupConformity) + " %");
  WriteLine(report);
  WriteLine(report);
  WriteLine(report, Cp866FromUtf8("**********  ВСЕГО ХОРОШЕГО,  VELDORANSK & AUTHORS  *******************"));
}

// Reads the next library line into files.line; false at the end of the
// library, where nothing is read.
bool ReadLibraryLine(ReportFiles& files) {
  if (TextEof(files.library)) return false;
  files.line = TextReadLine(files.library);
  return true;
}

// Back to the library's first line, which always counts as a header.
void RewindLibrary(ReportFiles& files) {
  TextClose(files.library);
  TextReset(files.library);
  files.line = TextReadLine(files.library);
}

// Reads up to the next header line; false when the library ended first.
bool SkipToNextHeader(ReportFiles& files) {
  while (ReadLibraryLine(files)) {
    if (IsHeaderLine(files.line)) return true;
  }
  return false;
}

// Writes the lines up to the next header line or the end of the library,
// and keeps them as one more copied paragraph.
void CopyText(ReportFiles& files) {
  std::vector<TextLine>& copied = files.text.paragraphs.emplace_back();
  while (ReadLibraryLine(files)) {
    if (IsHeaderLine(files.line)) return;
    WriteLine(files.text.bytes, files.line);
    copied.push_back(files.line);
  }
  files.line.clear();  // what a read past the end gives
}

// A forward search with one rewind. In a well-formed library (ascending
// numbers, every wanted one present, a closing header) this reads each line
// at most once per pass. A damaged library must not hang the program: a copy
// stops at the end of the file, and once the library has been rewound the
// search only goes forward and gives the paragraph up at the end of the file.
void CopyParagraph(ReportFiles& files, std::uint8_t wanted) {
  bool rewound = false;
  for (;;) {
    const std::uint8_t number = ParagraphNumber(files.line);
    if (number == wanted) {
      CopyText(files);
      return;
    }
    if (number > wanted && !rewound) {
      RewindLibrary(files);
      rewound = true;
      continue;
    }
    if (SkipToNextHeader(files)) continue;
    if (rewound) {
      files.line.clear();
      return;
    }
    RewindLibrary(files);
    rewound = true;
  }
}

}  // namespace

std::string ReportTitleLine() {
  return Cp866FromUtf8("**** Результаты тестирования по методу Велдоранска для взрослых ****");
}

ReportText ComposeReport(const RunState& state, const std::string& library_name) {
  ReportFiles files;
  TextAssign(files.library, library_name);
  TextReset(files.library);
  files.line = TextReadLine(files.library);
  WriteHeading(state, files.text.bytes);
  for (std::size_t slot = 1; slot <= kReportSlots; ++slot) {
    if (state.Slots[slot] != 0) CopyParagraph(files, state.Slots[slot]);
  }
  WriteIndices(state, files.text.bytes);
  TextClose(files.library);
  return std::move(files.text);
}

void WriteReportFile(const std::string& report_name, std::string_view bytes) {
  // When svod.doc is only a link to report.doc, the new report in its place
  // would take every record with it.
  if (ReplacingLoses(kReportFileName, kSummaryFileName)) FatalIoError(kIoAccessDenied, kReportFileName);
  TextFile report;
  TextAssign(report, report_name);
  TextRewrite(report);
  TextWrite(report, bytes);
  TextClose(report);
}

CopiedParagraphs WriteReport(const RunState& state) { return WriteReport(state, kReportFileName, kLibraryFileName); }

CopiedParagraphs WriteReport(const RunState& state, const std::string& report_name, const std::string& library_name) {
  ReportText text = ComposeReport(state, library_name);
  WriteReportFile(report_name, text.bytes);
  return std::move(text.paragraphs);
}

}  // namespace veld
