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

std::string WriteHtmlReport(const HtmlReport& report, const std::string& directory) {
  return WriteHtmlReport(report, directory, ReportFileStem(report.started, report.name));
}

std::string WriteHtmlReport(const HtmlReport& report, const std::string& directory, const std::string& file_stem) {
  // The fatal check names files in the program's own code page.
  if (const int error = MakeDirectory(directory)) FatalIoError(error, Cp866FromUtf8(directory));
  std::string temp_path;
  if (const int error = WriteTempFile(directory, HtmlReportDocument(report), temp_path)) {
    FatalIoError(error, Cp866FromUtf8(directory));
  }
  // The finished file takes the first free name in one step, so two
  // programs writing into one folder never take the same one.
  const std::string stem = directory + "/" + file_stem;
  for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
    const std::string path = stem + (suffix == 1 ? "" : "-" + std::to_string(suffix)) + ".html";
    bool name_taken = false;
    const int error = RenameNoReplace(temp_path, path, &name_taken);
    if (error == kIoOk) return path;
    if (!name_taken) {
      RemoveFile(temp_path);
      FatalIoError(error, Cp866FromUtf8(path));
    }
  }
  RemoveFile(temp_path);
  FatalIoError(kIoAccessDenied, Cp866FromUtf8(stem + ".html"));
}

}  // namespace veld
