// veldoransk-score: paper protocols (or the rows of a results.csv) scored
// and written as the program writes its subjects.
#include <iostream>
#include <string>
#include <vector>

#include "desktop_score.h"
#include "platform/files/files.h"
#include "platform/services/wall_clock.h"
#include "score_run.h"
#include "tool_front.h"
#include "utf8_path.h"

using namespace veld;

namespace {

// Printed whole on standard output by --help, Russian first and English after it. The options and
// exit codes told here have to be kept in step with FromCommandLine, in both languages.
constexpr const char* kHelp =
    "veldoransk-score [--summary ФАЙЛ] [--results ФАЙЛ] [--library ФАЙЛ] [--out-dir КАТАЛОГ] [--check] [ПРОТОКОЛЫ]\n"
    "veldoransk-score --rescore results.csv --results ДРУГОЙ.csv [--summary ФАЙЛ] [--out-dir КАТАЛОГ] [--check]\n"
    "\n"
    "Подсчитывает бумажные протоколы той же программой подсчёта, что и тест. Протоколы\n"
    "читаются из файла (UTF-8) или со стандартного ввода, по испытуемому в строке, поля\n"
    "через «;» или табуляцию: фамилия, год рождения, образование, пол, дата, затем 24\n"
    "ответа — одним словом из кодов программы (tEesIiwMm…) или 24 факторами через пробел\n"
    "(E' E e I' I i M' M m; можно русскими Е И М и со штрихом ′ или \"), или по полю на\n"
    "ответ. Пустые строки и строки с # пропускаются.\n"
    "Для каждого протокола точно как в программе дописываются запись в svod.doc (или\n"
    "--summary ФАЙЛ) и строка в results.csv (или --results ФАЙЛ; статус complete, без\n"
    "времён ответов и без items_sha256) и пишется отчёт: report.doc для одного протокола;\n"
    "с --out-dir — по отчёту .doc и .html на протокол с безопасным именем (номер строки\n"
    "и фамилия), никогда не заменяя существующий файл.\n"
    "Ошибочная строка (не то число полей или ответов, неизвестный код, текст, которого нет\n"
    "в CP866) называется с номером строки, и для неё ничего не пишется; остальные идут.\n"
    "С --rescore протоколы берутся из строк results.csv, и пересчёт сверяется с числами в\n"
    "файле; новые строки (те же run_id, subject, время и ответы, числа — заново) идут в\n"
    "другую таблицу --results. --check только проверяет, ничего не записывая.\n"
    "  --library ФАЙЛ  библиотека абзацев (по умолчанию interpre.doc)\n"
    "Код выхода: 0 — всё подсчитано; 1 — были ошибочные строки (или пересчёт разошёлся\n"
    "с файлом); 2 — работа не начата; номер ошибки ввода-вывода, если файл не записался.\n"
    "Пример: veldoransk-score --out-dir отчёты протоколы.txt\n"
    "  где строка протоколы.txt: Иванов И.И.;1980;высшее;м;23.12.26;tEesIiwMmtEesIiwMmtEesIi\n"
    "\n"
    "Scores paper protocols with the program's own scoring: one subject a line (UTF-8,\n"
    "from FILE or standard input), fields separated by ';' or a tab: name, year of birth,\n"
    "education, sex, date, then the 24 answers as one word of the program's codes or as\n"
    "24 factor names separated by blanks. Each protocol's record is appended to svod.doc\n"
    "(or --summary FILE), its row to results.csv (or --results FILE; status complete, no\n"
    "response times, no items_sha256) and its report written, exactly as the program\n"
    "does: report.doc for one protocol; with --out-dir DIR one .doc and one .html report\n"
    "per protocol with a safe name, never replacing a file. A bad line is reported with\n"
    "its number and nothing is written for it. --rescore FILE takes the protocols from a results.csv,\n"
    "compares the stored scores and writes the new rows to another --results table;\n"
    "--check validates without writing.\n"
    "Exit code: 0 all scored; 1 some line failed or a re-scored row differs; 2 nothing\n"
    "started; an I/O error number when a file could not be written.\n"
    "Example: echo 'Ivanov;1980;higher;m;23.12.26;tEesIiwMmtEesIiwMmtEesIi' | veldoransk-score\n";

// For a command line that cannot be used: the reason and a pointer to --help go to standard error,
// and the caller returns the 2 that means nothing was started.
int Usage(const std::string& why) {
  std::cerr << "veldoransk-score: " << why << "\n(veldoransk-score --help: справка)\n";
  return 2;
}

// Turns the arguments into ScoreOptions and hands them to RunScore with the standard streams;
// DesktopScore calls the same function with string streams. The first argument that does not fit
// ends the reading, before any scoring.
int FromCommandLine(const std::vector<std::string>& args) {
  ScoreOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Copies the following argument into `into` and steps the loop's `i` past it, so that it is
    // not taken for an option or an input file. False, with `into` unchanged, when the option is
    // the last argument.
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    // Ends at once with 0: arguments after it are not looked at, and options before it have no
    // effect. A mistake earlier on the line is still reported instead, since the loop meets it
    // first.
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (arg == "--summary" || arg == "--results" || arg == "--library" || arg == "--out-dir" ||
               arg == "--rescore") {
      // The last branch stands for --rescore because the condition above lets only these five
      // names in. An option added there needs its own branch here, or its value would land in
      // `rescore`.
      std::string& target = arg == "--summary"   ? options.summary
                            : arg == "--results" ? options.results
                            : arg == "--library" ? options.library
                            : arg == "--out-dir" ? options.out_dir
                                                 : options.rescore;
      // An empty name is refused like a missing one. An option given twice keeps the later value.
      if (!value(target) || target.empty()) return Usage("после " + arg + " нужно имя");
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is one character long, so it is not an option and goes on as an input name.
      return Usage("неизвестный ключ " + arg);
    } else if (options.input.empty()) {
      options.input = arg;
    } else {
      // A second file name is refused, not added to the first.
      return Usage("протоколы читаются из одного файла");
    }
  }
  // Tested after the loop, so the order of the two on the command line does not matter.
  if (!options.rescore.empty() && !options.input.empty()) return Usage("--rescore и файл протоколов вместе не берутся");
  return RunScore(options, std::cin, std::cout, std::cerr);
}

// Each dropped protocols file into its own new folder, a message for each.
int FromExplorer(const std::vector<std::string>& dropped) {
  // A plain double click brings no files: the box explains how to drop one, and the result is 2,
  // as for a command line that started nothing.
  if (dropped.empty()) {
    front::ShowMessage("veldoransk-score",
                       "Перетащите файл с протоколами (текст, по испытуемому в строке) на значок "
                       "veldoransk-score.exe: он будет подсчитан в новую папку рядом с файлом.\n"
                       "Из командной строки: veldoransk-score --help.",
                       front::MessageKind::Information);
    return 2;
  }
  // Taken from the program's own folder, wherever the dropped files lie, and the same for each of
  // them.
  const std::string library = Utf8FromPath(PathFromUtf8(front::ProgramFolder()) / "interpre.doc");
  int code = 0;
  for (const std::string& file : dropped) {
    // The clock is read anew for each file, so each folder name gets the time its own scoring
    // began. On Windows the box holds the loop: the next file is scored after the box is closed.
    const ScoreMessage message = DesktopScore(file, library, ReadWallClock());
    front::ShowMessage("veldoransk-score", message.text,
                       message.failed ? front::MessageKind::Error : front::MessageKind::Information);
    // A failure is remembered but does not stop the rest. With three files and only the second
    // failing, all three are scored and reported, and the result is 1.
    if (message.failed) code = 1;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails and is handled; no signal ends the tool.
  PrepareFileLayer();
  // Just one of the two functions runs, and its result becomes the exit code.
  return front::RunTool(argc, argv, "veldoransk-score", FromCommandLine, FromExplorer);
}
