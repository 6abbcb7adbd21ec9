/*
 * Tells the program's files apart by comparing their opening bytes with the line each begins with.
 * The prefixes for the summary and the report come from NameLine and ReportTitleLine, so a changed
 * label changes what is recognised.
 */
#include "output/data_forms.h"

#include "model/subject.h"
#include "output/heading.h"
#include "output/report.h"
#include "output/results_table.h"
#include "platform/services/whole_files.h"

namespace veld {

DataForm DataFormOf(std::string_view head) {
  const auto begins = [&](std::string_view with) { return head.substr(0, with.size()) == with; };
  if (begins(NameLine(SubjectData{}))) return DataForm::Summary;
  if (begins(ReportTitleLine())) return DataForm::Report;
  // The mark is optional: a results table is recognised with or without it. A head shorter than a
  // prefix simply fails to match.
  if (begins(kUtf8Bom)) head.remove_prefix(kUtf8Bom.size());
  if (begins("run_id;")) return DataForm::Results;
  return DataForm::None;
}

DataForm DataFormOfFile(const std::string& path) {
  std::string head;
  if (!ReadFileHead(path, kDataFormHeadBytes, head)) return DataForm::None;
  return DataFormOf(head);
}

const char* DataFormName(DataForm form) {
  switch (form) {
    case DataForm::Summary: return "записи сводного файла svod.doc";
    case DataForm::Results: return "таблицу результатов results.csv";
    case DataForm::Report: return "отчёт об испытуемом";
    case DataForm::None: break;
  }
  return "";
}

}  // namespace veld
