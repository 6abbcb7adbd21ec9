// veldoransk-export: merges results.csv and svod.doc files from several PCs
// into one Excel workbook (and plain CSV tables on request).
#include <iostream>
#include <string>
#include <vector>

#include "desktop_export.h"
#include "export_run.h"
#include "platform/files/files.h"
#include "platform/services/wall_clock.h"
#include "tool_front.h"

using namespace veld;

namespace {

// Printed whole by --help, Russian first and then English. The text is not derived from the
// parser: an option added to or changed in FromCommandLine has to be described by hand in both
// halves, along with the usage line at the top. The same goes for the sheet names and exit codes
// it quotes.
constexpr const char* kHelp =
    "veldoransk-export [-o КНИГА.xlsx] [--csv КАТАЛОГ] [--sav ФАЙЛ.sav] [--dta ФАЙЛ.dta]\n"
    "                  [--no-names --key ФАЙЛ] [--coarse] [--strict] [--force] ФАЙЛ…\n"
    "\n"
    "Собирает файлы results.csv и старые файлы svod.doc (CP866) с нескольких компьютеров\n"
    "в одну книгу Excel, готовую к печати:\n"
    "  «Испытуемые»     — по строке на испытуемого, столбцы results.csv (числа — числами,\n"
    "                     время — датой и временем), возраст, код пола, дата теста,\n"
    "                     откуда строка взята и замечания;\n"
    "  «Ответы»         — по строке на испытуемого и картинку, столбцы trials.csv (если он\n"
    "                     лежит рядом с results.csv; иначе из results.csv) и статус;\n"
    "  «Профиль группы» — среднее и стандартное отклонение девяти чисел ответов и шести\n"
    "                     сумм по полным испытуемым и диаграмма средних с нормами;\n"
    "  «О выгрузке»     — когда, какой версией, из каких файлов, сколько строк и повторов;\n"
    "  «Кодбук»         — столбцы, их имена для SPSS и Stata, подписи и коды.\n"
    "Строки с теми же run_id и subject (файл собран дважды) берутся один раз; записи\n"
    "svod.doc, которые есть и в results.csv того же каталога, тоже. Прерванные испытуемые\n"
    "и строки, чьи суммы не сходятся с числами, остаются в таблицах, но не входят в\n"
    "профиль. Ошибочная строка называется с файлом и строкой и пропускается.\n"
    "\n"
    "  -o ФАЙЛ        книга Excel, которую записать\n"
    "  --csv КАТАЛОГ  те же таблицы в subjects.csv, answers.csv, group_profile.csv\n"
    "                 (UTF-8 без BOM, запятая, десятичная точка, LF) для R и Python\n"
    "  --sav ФАЙЛ     таблица испытуемых для SPSS; --dta ФАЙЛ — для Stata\n"
    "  --no-names     имена заменить кодами S0001, S0002, …; ключ (код → имя, run_id,\n"
    "                 subject) в файле --key ФАЙЛ (обязателен): если он есть, прежние коды\n"
    "                 сохраняются, новые испытуемые получают следующие\n"
    "  --coarse       без года рождения (остаётся возраст), даты вместо времени\n"
    "  --strict       ошибочная строка — ошибка: ничего не записывается\n"
    "  --force        заменить уже существующие выходные файлы (иначе они не трогаются)\n"
    "Код выхода: 0 — записано, 1 — ошибка, 2 — неверная команда.\n"
    "Пример: veldoransk-export -o группа.xlsx --sav группа.sav пк1/results.csv пк2/results.csv пк3/svod.doc\n"
    "\n"
    "Merges results.csv files and legacy svod.doc files (CP866) from several PCs into\n"
    "one Excel workbook ready to print: sheet \"Испытуемые\" (a row per subject, the\n"
    "results.csv columns, age, sex code and test date, the source and notes), sheet\n"
    "\"Ответы\" (a row per subject and item in the columns of trials.csv, read beside\n"
    "each results.csv or derived from it, and the status), sheet \"Профиль группы\"\n"
    "(mean and standard deviation over the complete subjects, with a chart of the\n"
    "means against the norms), \"О выгрузке\" (when, which version, which files) and\n"
    "\"Кодбук\" (the columns, their SPSS/Stata names, labels and codes). Rows with the\n"
    "same run_id and subject are kept once; interrupted subjects and rows whose sums\n"
    "disagree are kept but left out of the profile; a malformed row is reported with\n"
    "file and line and skipped (--strict: an error, nothing written).\n"
    "  -o FILE        the workbook to write\n"
    "  --csv DIR      the same tables as plain CSV for R and Python\n"
    "  --sav FILE     the subjects table for SPSS; --dta FILE for Stata\n"
    "  --no-names     replace names by S0001, S0002, …, the key going to --key FILE;\n"
    "                 an existing key is reused: its subjects keep their codes\n"
    "  --coarse       no year of birth (age stays), dates in place of times\n"
    "  --strict       a malformed row is an error\n"
    "  --force        replace output files that exist (otherwise they are left alone)\n"
    "Exit code: 0 written, 1 failed, 2 bad usage.\n"
    "Example: veldoransk-export -o group.xlsx --sav group.sav pc1/results.csv pc2/results.csv pc3/svod.doc\n";

// Returns 2 so that scripts can tell a wrong command from an export that ran and failed, which
// gives 1. The message goes to the error stream, apart from the summary on standard output.
int Usage(const std::string& why) {
  std::cerr << "veldoransk-export: " << why << "\n(veldoransk-export --help: справка)\n";
  return 2;
}

// Reads the arguments in one pass and checks their combinations only afterwards, so options and
// input files may come in any order. Inputs keep the order they were given in. An option given
// twice keeps its last value, since each one simply overwrites its field.
int FromCommandLine(const std::vector<std::string>& args) {
  ExportOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the argument after an option and fails only when there is none. The next argument is
    // taken as it is, even if it starts with a dash.
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      // Moves the loop's own index, so the value is not read again as an option or input. With "-o
      // a.xlsx b.csv", i goes from 0 to 1 here, and the loop then continues at 2 with b.csv.
      into = args[++i];
      return true;
    };
    // Ends the run at once, before the checks below, so help needs no inputs or outputs. An
    // unknown option standing earlier still wins: "--bad --help" returns 2.
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (arg == "-o") {
      if (!value(options.workbook_path)) return Usage("после -o нужно имя книги");
    } else if (arg == "--csv") {
      if (!value(options.csv_directory)) return Usage("после --csv нужен каталог");
    } else if (arg == "--sav") {
      if (!value(options.sav_path)) return Usage("после --sav нужно имя файла");
    } else if (arg == "--dta") {
      if (!value(options.dta_path)) return Usage("после --dta нужно имя файла");
    } else if (arg == "--coarse") {
      options.coarse = true;
    } else if (arg == "--key") {
      if (!value(options.key_path)) return Usage("после --key нужно имя файла");
    } else if (arg == "--no-names") {
      options.no_names = true;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--force") {
      // Covers existing output files only; PendingOutput still refuses a target that holds the
      // program's own data.
      options.force = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Must stay after the known options, as it catches whatever else starts with a dash. A lone
      // "-" passes as an input name, and a file whose name begins with a dash has to be given with
      // a path, such as ./-a.csv.
      return Usage("неизвестный ключ " + arg);
    } else {
      options.inputs.push_back(arg);
    }
  }
  // One output of the four is enough, and they can be combined. The key file does not count as an
  // output here.
  if (options.workbook_path.empty() && options.csv_directory.empty() && options.sav_path.empty() &&
      options.dta_path.empty()) {
    return Usage("нужен -o КНИГА.xlsx, --csv КАТАЛОГ, --sav ФАЙЛ или --dta ФАЙЛ");
  }
  if (options.inputs.empty()) return Usage("не указано ни одного файла");
  // The codes mean nothing without the file that links them to subjects, so this is refused before
  // any input is read.
  if (options.no_names && options.key_path.empty()) {
    return Usage("с --no-names нужен --key ФАЙЛ: без ключа коды не связать с испытуемыми");
  }
  // Refused rather than ignored, so a forgotten --no-names does not lead to an export with full
  // names.
  if (!options.no_names && !options.key_path.empty()) return Usage("--key имеет смысл только с --no-names");
  // Reached only with a consistent set of options; from here the exit code is 0 or 1.
  return RunExport(options, std::cout, std::cerr);
}

// The dropped files and folders, or the tool's own folder, into a new book.
int FromExplorer(const std::vector<std::string>& dropped) {
  // The program's folder and the current time are passed in, and the outcome comes back as a text
  // with a failure flag, so showing it is left to this function.
  const DesktopMessage message = DesktopExport(dropped, front::ProgramFolder(), ReadWallClock());
  // The flag picks the kind of message, and the same flag sets the exit code below, so the two
  // agree.
  front::ShowMessage("veldoransk-export", message.text,
                     message.failed ? front::MessageKind::Error : front::MessageKind::Information);
  return message.failed ? 1 : 0;
}

}  // namespace

// The file layer is prepared first because both ways of running the tool go on to work with files.
int main(int argc, char** argv) {
  // A write past the file-size limit fails and is handled; no signal ends the tool.
  PrepareFileLayer();
  // Both handlers take the arguments as strings and return an exit code, which becomes the result
  // of the process.
  return front::RunTool(argc, argv, "veldoransk-export", FromCommandLine, FromExplorer);
}
