// veldoransk-dataset: builds the shipped text data files from their UTF-8
// sources, refusing any source the program could not show or read right;
// and checks a directory's data files as the program will read them.
//
//   veldoransk-dataset check   [DIR]
//   veldoransk-dataset items   ITEMS.TXT QUESTION.DAT ANSWER.DAT
//   veldoransk-dataset library INTERPRE.TXT INTERPRE.DOC
//   veldoransk-dataset melody  MELODY.TXT VELDMUS.DAT
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "dataset_check.h"
#include "desktop_check.h"
#include "item_files.h"
#include "library_file.h"
#include "melody_file.h"
#include "platform/services/wall_clock.h"
#include "source_text.h"
#include "tool_front.h"
#include "utf8_path.h"

using namespace veld;

namespace {

constexpr const char* kHelp =
    "veldoransk-dataset check [КАТАЛОГ]\n"
    "  Проверяет файлы теста в каталоге (по умолчанию в текущем) так, как их прочтёт\n"
    "  программа: question.dat, answer.dat, pic1.img … pic24.img, interpre.doc,\n"
    "  veldmus.dat, а также svod.doc, results.csv и report.doc. Перечисляет по-русски каждую\n"
    "  ошибку с файлом и строкой (кодировка не CP866, концы строк, длина строк,\n"
    "  число ответов и строк «!», строки ситуации, размеры и цвета картинок,\n"
    "  номера абзацев библиотеки, ноты мелодии) и говорит, что она изменит:\n"
    "  остановит программу, то, что видит испытуемый, отчёт или только форму файла.\n"
    "  Код выхода 0 — замечаний нет, 1 — есть замечания, 2 — неверная команда.\n"
    "  Пример: veldoransk-dataset check work\n"
    "\n"
    "veldoransk-dataset items|library|melody ИСТОЧНИК ФАЙЛ…\n"
    "  Собирает файлы теста из исходных текстов в UTF-8 (так их собирает сборка).\n"
    "\n"
    "veldoransk-dataset check [DIR]\n"
    "  Checks the test's data files in DIR (default: the current directory) as the\n"
    "  program will read them, and lists in Russian every problem with file and line,\n"
    "  saying what it changes: stops the program, what the subject sees, the report,\n"
    "  or only the file's form. Exit code 0: no findings; 1: findings; 2: bad usage.\n"
    "  Example: veldoransk-dataset check work\n"
    "\n"
    "veldoransk-dataset items SOURCE QUESTION_DAT ANSWER_DAT\n"
    "veldoransk-dataset library SOURCE INTERPRE_DOC\n"
    "veldoransk-dataset melody SOURCE VELDMUS_DAT\n"
    "  Build the data files from their UTF-8 sources (as the build does).\n";

int Usage() {
  std::cerr << kHelp;
  return 2;
}

int Check(const std::string& directory) {
  std::error_code error;
  if (!std::filesystem::is_directory(PathFromUtf8(directory), error)) {
    std::cerr << "veldoransk-dataset: каталога " << directory << " нет\n";
    return 2;
  }
  const Findings findings = CheckDataSet(directory);
  std::cout << FormatFindings(findings);
  return findings.empty() ? 0 : 1;
}

// Started by a double click: the tool's own folder (or a folder dropped on
// it), the findings shown in a window.
int FromExplorer(const std::vector<std::string>& dropped) {
  std::error_code error;
  const bool folder_dropped = !dropped.empty() && std::filesystem::is_directory(PathFromUtf8(dropped[0]), error);
  const CheckMessage message = DesktopCheck(folder_dropped ? dropped[0] : front::ProgramFolder(), ReadWallClock());
  // Many findings are read in Notepad, which stays open; a few in a box.
  if (!message.report_path.empty() && front::OpenTextFile(message.report_path)) return 1;
  front::ShowMessage("veldoransk-dataset", message.text,
                     message.findings ? front::MessageKind::Warning : front::MessageKind::Information);
  return message.findings ? 1 : 0;
}

int FromCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& kind = args[0];
  if (kind == "--help" || kind == "-h") {
    std::cout << kHelp;
    return 0;
  }
  if (kind == "check" && args.size() <= 2) return Check(args.size() == 2 ? args[1] : ".");
  std::vector<std::string> outputs;
  try {
    if (kind == "items" && args.size() == 4) {
      outputs = {args[2], args[3]};
      const BuiltItemFiles files = BuildItemFiles(args[1], ReadSourceFile(args[1]));
      WriteDataFile(args[2], files.question_dat);
      WriteDataFile(args[3], files.answer_dat);
    } else if (kind == "library" && args.size() == 3) {
      outputs = {args[2]};
      WriteDataFile(args[2], BuildLibraryFile(args[1], ReadSourceFile(args[1])));
    } else if (kind == "melody" && args.size() == 3) {
      outputs = {args[2]};
      WriteDataFile(args[2], BuildMelodyFile(args[1], ReadSourceFile(args[1])));
    } else {
      return Usage();
    }
  } catch (const SourceError& error) {
    // No stale file from an earlier build may be shipped in place of this one.
    for (const std::string& output : outputs) {
      std::error_code ignored;
      std::filesystem::remove(PathFromUtf8(output), ignored);
    }
    std::cerr << "veldoransk-dataset: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return front::RunTool(argc, argv, "veldoransk-dataset", FromCommandLine, FromExplorer);
}
