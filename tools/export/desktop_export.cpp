/*
 * Turns dropped paths, or the tool's own folder, into a list of inputs, runs the export on them
 * with its output caught in strings, and folds both streams into one message. FindExportInputs
 * picks files by name only inside folders; RunExport then judges each by its contents.
 */
#include "desktop_export.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "desktop_names.h"
#include "export_run.h"
#include "utf8_path.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

bool IsExportName(const fs::path& file) {
  std::string name = Utf8FromPath(file.filename());
  // Only ASCII letters are folded, so the bytes of other UTF-8 characters stay as they are and the
  // locale has no say.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return name == "results.csv" || name == "svod.doc";
}

}  // namespace

std::vector<std::string> FindExportInputs(const std::vector<std::string>& dropped) {
  std::vector<std::string> inputs;
  for (const std::string& item : dropped) {
    const fs::path path = PathFromUtf8(item);
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      // A path that is no folder, even one that does not exist, goes on unchecked, and the export
      // reports it by name.
      inputs.push_back(item);
      continue;
    }
    std::vector<std::string> found;
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error) && IsExportName(it->path())) found.push_back(Utf8FromPath(it->path()));
    }
    // Directory iteration has no set order; sorting makes runs repeatable, which matters because
    // the first of two rows with the same key is the one kept.
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
  }
  return inputs;
}

DesktopMessage DesktopExport(const std::vector<std::string>& dropped, const std::string& own_folder,
                             const WallTime& now) {
  const std::vector<std::string> places = dropped.empty() ? std::vector<std::string>{own_folder} : dropped;
  ExportOptions options;
  options.inputs = FindExportInputs(places);
  if (options.inputs.empty()) {
    std::string where;
    for (const std::string& place : places) where += "\n" + place;
    return {"Не найдено ни одного файла results.csv или svod.doc в:" + where, true};
  }
  std::error_code error;
  // Made absolute because a bare relative name has no parent folder to put the book in.
  const fs::path first = fs::absolute(PathFromUtf8(places.front()), error);
  const std::string folder = dropped.empty() ? own_folder : Utf8FromPath(first.parent_path());
  options.workbook_path = FreeName(folder, "Сводная таблица " + NameStamp(now), ".xlsx");

  std::ostringstream out, err;
  const int code = RunExport(options, out, err);
  DesktopMessage message;
  message.failed = code != 0;
  message.text = "Файлов results.csv и svod.doc найдено: " + std::to_string(options.inputs.size()) + ".\n";
  message.text += out.str();
  if (!err.str().empty()) message.text += "\nЗамечания:\n" + FirstLines(err.str(), 15);
  message.text += message.failed ? "\nКнига не записана.\n" : "\nКнига записана:\n" + options.workbook_path + "\n";
  return message;
}

}  // namespace veld
