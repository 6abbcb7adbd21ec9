#include "output/html_report_file.h"

#include "output/report_file_name.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"
#include "platform/services/whole_files.h"

namespace veld {

namespace {
// Far more subjects than a laboratory sees in one second under one name.
constexpr int kMaxSuffix = 9999;
}  // namespace

std::string HtmlReportPath(const std::string& directory, const std::string& stem, int suffix) {
  return directory + "/" + stem + (suffix == 1 ? "" : "-" + std::to_string(suffix)) + ".html";
}

std::string WriteHtmlReport(const HtmlReport& report, const std::string& directory) {
  return WriteHtmlReport(report, directory, ReportFileStem(report.started, report.name));
}

std::string WriteHtmlReport(const HtmlReport& report, const std::string& directory, const std::string& file_stem) {
  return WriteHtmlDocument(HtmlReportDocument(report), directory, file_stem);
}

std::string WriteHtmlDocument(std::string_view document, const std::string& directory, const std::string& file_stem) {
  // The fatal check names files in the program's own code page.
  if (const int error = MakeDirectory(directory)) FatalIoError(error, Cp866FromUtf8(directory));
  UnplacedFile aside;
  const std::string first = HtmlReportPath(directory, file_stem, 1);
  if (const int error = WriteAside(first, document, aside)) FatalIoError(error, Cp866FromUtf8(directory));
  // The finished file takes the first free name in one step, so two
  // programs writing into one folder never take the same one.
  for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
    const std::string path = HtmlReportPath(directory, file_stem, suffix);
    bool name_taken = false;
    const int error = PlaceAside(aside, path, false, &name_taken);
    if (error == kIoOk) return path;
    if (!name_taken) FatalIoError(error, Cp866FromUtf8(path));
  }
  FatalIoError(kIoAccessDenied, Cp866FromUtf8(first));
}

bool HtmlDocumentPresent(std::string_view document, const std::string& directory, const std::string& stem) {
  for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
    std::string held;
    if (!ReadWholeFile(HtmlReportPath(directory, stem, suffix), held)) return false;
    if (held == document) return true;
  }
  return false;
}

}  // namespace veld
