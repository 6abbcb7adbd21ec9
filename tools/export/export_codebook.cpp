/*
 * Defines the columns of the export's three tables, with texts in two languages, types, units and
 * rules. Subjects and answers start from the program's own definitions and add to their end, while
 * the profile's columns are listed whole. Each list is built at the first call and shared by
 * reference afterwards, and ExportCodebookTables pairs the lists with file names for the codebook.
 */
#include "export_codebook.h"

#include "output/results_table.h"
#include "output/trials_table.h"

namespace veld {

namespace {

// One description serves all three tables, so it names the forms they are exported in.
constexpr const char* kExportFormat =
    "veldoransk-export: a sheet of the workbook; with --csv UTF-8 without BOM, comma, decimal point, LF; "
    "the subjects also in --sav and --dta under portable_name";

// Works on a copy of the definitions of results.csv, so clearing item_keys here leaves the
// program's own list alone.
std::vector<ColumnDefinition> MakeSubjectColumns() {
  std::vector<ColumnDefinition> columns = ResultsColumnDefinitions();
  // The items' keys are described once, with results.csv.
  for (ColumnDefinition& column : columns) column.item_keys = false;
  // Entries fill ColumnDefinition by position, so a text left out in the middle needs an empty
  // string to keep the later ones in place.
  const std::vector<ColumnDefinition> additions = {
      {"age", "возраст: год теста минус год рождения", "age: the test's year minus the year of birth", "integer",
       "years", "0..120; empty when the year of birth or the test date cannot be read",
       "year of test_date - year of birth; 1990, 1990 г., 1990г, 1990 года read as 1990"},
      {"sex_code", "пол: m или f", "sex as a code", "code", "", "m, f; empty for any other answer",
       "м, муж, мужской, m, male -> m; ж, жен, женский, f, female -> f; case and blanks aside"},
      {"test_date", "дата теста", "date of the test", "date", "", "",
       "the local date of started; without a start (paper) the date answer: 23.12.2026, 23.12.26, 2026-12-23"},
      {"source_file", "файл, из которого взята строка", "the file the row came from", "text", "", "", ""},
      {"source_line", "строка файла", "the row's first line in its file", "integer", "", "1, 2, ...", ""},
      {"source_record", "номер строки или записи в файле", "its number among the file's rows or records", "integer", "",
       "1, 2, ...", ""},
      {"note", "замечания", "notes: why the row is flagged, what was repaired to fit a cell", "text", "", "",
       "a row whose counts disagree with its sums or protocol is flagged and left out of the profile"},
  };
  // Appending leaves the columns of results.csv at the positions they have there.
  columns.insert(columns.end(), additions.begin(), additions.end());
  return columns;
}

// Only the status is added: with it on each answer's row, answers can be filtered without a join
// to the subjects.
std::vector<ColumnDefinition> MakeAnswerColumns() {
  std::vector<ColumnDefinition> columns = TrialsColumnDefinitions();
  columns.push_back({"status", "состояние испытуемого", "the subject's status", "code", "", "complete, interrupted",
                     "from the subject's row"});
  return columns;
}

}  // namespace

const std::vector<ColumnDefinition>& SubjectColumnDefinitions() {
  // A local static is built once, on first use, and lives to the end of the program, so callers
  // may keep the reference.
  static const std::vector<ColumnDefinition> columns = MakeSubjectColumns();
  return columns;
}

const std::vector<ColumnDefinition>& AnswerColumnDefinitions() {
  static const std::vector<ColumnDefinition> columns = MakeAnswerColumns();
  return columns;
}

const std::vector<ColumnDefinition>& ProfileColumnDefinitions() {
  static const std::vector<ColumnDefinition> columns = {
      {"measure", "показатель", "the count or sum", "code", "", "E' E e I' I i M' M m E_line I_line M_line OD ED NP",
       ""},
      {"n", "испытуемых", "subjects", "integer", "count", "",
       "complete subjects whose counts agree with their sums and protocol"},
      {"mean", "среднее", "mean", "decimal", "count", "", ""},
      {"sd", "стандартное отклонение", "standard deviation", "decimal", "count", "", "sample (n - 1)"},
      {"norm", "норма", "norm", "integer", "count", "",
       "the classic norm; the shipped situations have none of their own"},
  };
  return columns;
}

std::vector<CodebookTable> ExportCodebookTables() {
  return {{"subjects.csv", kExportFormat, SubjectColumnDefinitions()},
          {"answers.csv", kExportFormat, AnswerColumnDefinitions()},
          {"group_profile.csv", kExportFormat, ProfileColumnDefinitions()}};
}

}  // namespace veld
