// veldoransk-export: merges results.csv and svod.doc files from several PCs
// into one Excel workbook (and plain CSV tables on request).
#include <cstring>
#include <iostream>
#include <string>

#include "export_run.h"
#include "platform/files/files.h"

using namespace veld;

namespace {

constexpr const char* kHelp =
    "veldoransk-export -o КНИГА.xlsx [--csv КАТАЛОГ] [--no-names --key ФАЙЛ] [--strict] [--force] ФАЙЛ…\n"
    "\n"
    "Собирает файлы results.csv и старые файлы svod.doc (CP866) с нескольких компьютеров\n"
    "в одну книгу Excel:\n"
    "  «Испытуемые»     — по строке на испытуемого, столбцы results.csv (числа — числами,\n"
    "                     время — датой и временем), откуда строка взята и замечания;\n"
    "                     у записей svod.doc заполнены имя, суммы и числа ответов;\n"
    "  «Ответы»         — по строке на испытуемого и картинку: run_id, номер, имя,\n"
    "                     картинка, фактор, время ответа в мс;\n"
    "  «Профиль группы» — среднее и стандартное отклонение девяти чисел ответов и шести\n"
    "                     сумм по полным испытуемым и диаграмма средних с нормами.\n"
    "Строки с теми же run_id и subject (файл собран дважды) берутся один раз; записи\n"
    "svod.doc, которые есть и в results.csv того же каталога, тоже. Прерванные испытуемые\n"
    "остаются в таблицах, но не входят в профиль. Ошибочная строка называется с файлом и\n"
    "строкой и пропускается; строка, чьи суммы не сходятся с числами, помечается.\n"
    "\n"
    "  -o ФАЙЛ        книга Excel, которую записать\n"
    "  --csv КАТАЛОГ  те же таблицы в subjects.csv, answers.csv, group_profile.csv\n"
    "                 (UTF-8 без BOM, запятая, десятичная точка, LF) для R и Python\n"
    "  --no-names     имена заменить кодами S0001, S0002, …; ключ (код → имя, run_id,\n"
    "                 subject) записать в файл --key ФАЙЛ (обязателен)\n"
    "  --strict       ошибочная строка — ошибка: ничего не записывается\n"
    "  --force        заменить уже существующие выходные файлы (иначе они не трогаются)\n"
    "Код выхода: 0 — записано, 1 — ошибка, 2 — неверная команда.\n"
    "Пример: veldoransk-export -o группа.xlsx пк1/results.csv пк2/results.csv пк3/svod.doc\n"
    "\n"
    "Merges results.csv files and legacy svod.doc files (CP866) from several PCs into\n"
    "one Excel workbook: sheet \"Испытуемые\" (a row per subject, the results.csv\n"
    "columns, numbers as numbers, times as date-times, the source and notes), sheet\n"
    "\"Ответы\" (a row per subject and item: run id, subject, name, item, factor,\n"
    "response time in ms) and sheet \"Профиль группы\" (mean and standard deviation of\n"
    "the nine counts and six sums over the complete subjects, with a chart of the\n"
    "means against the norms). Rows with the same run_id and subject are kept once;\n"
    "interrupted subjects are kept but left out of the profile; a malformed row is\n"
    "reported with file and line and skipped (--strict: an error, nothing written).\n"
    "  -o FILE        the workbook to write\n"
    "  --csv DIR      the same three tables as plain CSV for R and Python\n"
    "  --no-names     replace names by S0001, S0002, …, the key going to --key FILE\n"
    "  --strict       a malformed row is an error\n"
    "  --force        replace output files that exist (otherwise they are left alone)\n"
    "Exit code: 0 written, 1 failed, 2 bad usage.\n"
    "Example: veldoransk-export -o group.xlsx pc1/results.csv pc2/results.csv pc3/svod.doc\n";

int Usage(const std::string& why) {
  std::cerr << "veldoransk-export: " << why << "\n(veldoransk-export --help: справка)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails and is handled; no signal ends the tool.
  PrepareFileLayer();
  ExportOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (arg == "-o") {
      if (!value(options.workbook_path)) return Usage("после -o нужно имя книги");
    } else if (arg == "--csv") {
      if (!value(options.csv_directory)) return Usage("после --csv нужен каталог");
    } else if (arg == "--key") {
      if (!value(options.key_path)) return Usage("после --key нужно имя файла");
    } else if (arg == "--no-names") {
      options.no_names = true;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--force") {
      options.force = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("неизвестный ключ " + arg);
    } else {
      options.inputs.push_back(arg);
    }
  }
  if (options.workbook_path.empty() && options.csv_directory.empty())
    return Usage("нужен -o КНИГА.xlsx или --csv КАТАЛОГ");
  if (options.inputs.empty()) return Usage("не указано ни одного файла");
  if (options.no_names && options.key_path.empty()) {
    return Usage("с --no-names нужен --key ФАЙЛ: без ключа коды не связать с испытуемыми");
  }
  if (!options.no_names && !options.key_path.empty()) return Usage("--key имеет смысл только с --no-names");
  return RunExport(options, std::cout, std::cerr);
}
