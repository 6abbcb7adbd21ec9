#include "export_variables.h"

#include <array>

#include "output/results_table.h"

namespace veld {

namespace {

constexpr std::array<ValueLabel, 2> kStatusLabels = {{{1, "complete"}, {2, "interrupted"}}};
constexpr std::array<ValueLabel, 2> kSexCodeLabels = {{{1, "m"}, {2, "f"}}};

// The columns named once here; q1..q24 and rt1..rt24 and the counts are
// made in a loop below.
struct Fixed {
  const char* name;
  const char* portable_name;
  const char* label_ru;
};
constexpr std::array<Fixed, 11> kQuestionnaireAndRun = {{
    {"run_id", "run_id", "идентификатор запуска программы"},
    {"subject", "subject", "номер испытуемого в запуске"},
    {"status", "status", "тест пройден (complete) или прерван (interrupted)"},
    {"started", "started", "начало теста, местное время"},
    {"finished", "finished", "запись строки, местное время"},
    {"name", "name", "фамилия (или код)"},
    {"birth_year", "birth_year", "год рождения, как введён"},
    {"education", "education", "образование, как введено"},
    {"sex", "sex", "пол, как введён"},
    {"date", "date", "дата, как введена"},
    {"protocol", "protocol", "коды ответов по порядку ситуаций"},
}};
constexpr std::array<Fixed, 6> kSums = {{
    {"E_line", "E_line", "сумма по линии E"},
    {"I_line", "I_line", "сумма по линии I"},
    {"M_line", "M_line", "сумма по линии M"},
    {"OD", "OD", "сумма по типу OD"},
    {"ED", "ED", "сумма по типу ED"},
    {"NP", "NP", "сумма по типу NP"},
}};
constexpr std::array<Fixed, 5> kIndices = {{
    {"accusation_pct", "accusation_pct", "чувствительность к прямому обвинению, %"},
    {"gcr_pct", "gcr_pct", "GCR, %"},
    {"independence", "independence", "i / e"},
    {"items_sha256", "items_sha256", "SHA-256 текстов заданий, 16 цифр"},
    {"program_version", "program_version", "версия программы"},
}};
constexpr std::array<Fixed, 7> kExportAdditions = {{
    {"age", "age", "возраст: год теста минус год рождения"},
    {"sex_code", "sex_code", "пол: m или f"},
    {"test_date", "test_date", "дата теста"},
    {"source_file", "source_file", "файл, из которого взята строка"},
    {"source_line", "source_line", "строка файла"},
    {"source_record", "source_record", "номер строки или записи в файле"},
    {"note", "note", "замечания"},
}};

void AddFixed(std::vector<ExportVariable>& variables, const Fixed& fixed) {
  std::span<const ValueLabel> labels;
  if (std::string(fixed.name) == "status") labels = kStatusLabels;
  if (std::string(fixed.name) == "sex_code") labels = kSexCodeLabels;
  variables.push_back({fixed.name, fixed.portable_name, fixed.label_ru, KindOfColumn(fixed.name), labels});
}

std::vector<ExportVariable> MakeVariables() {
  std::vector<ExportVariable> variables;
  for (const Fixed& fixed : kQuestionnaireAndRun) AddFixed(variables, fixed);
  for (int k = 1; k <= kPictureCount; ++k) {
    const std::string q = "q" + std::to_string(k);
    variables.push_back({q, q, "фактор ответа, ситуация " + std::to_string(k), KindOfColumn(q), {}});
  }
  for (int k = 1; k <= kPictureCount; ++k) {
    const std::string rt = "rt" + std::to_string(k);
    variables.push_back({rt, rt, "время ответа, ситуация " + std::to_string(k) + ", мс", KindOfColumn(rt), {}});
  }
  for (std::size_t f = 0; f < kFactorNames.size(); ++f) {
    variables.push_back({kFactorNames[f],
                         PortableFactorName(f),
                         std::string("число ответов ") + kFactorNames[f],
                         KindOfColumn(kFactorNames[f]),
                         {}});
  }
  for (const Fixed& fixed : kSums) AddFixed(variables, fixed);
  for (const Fixed& fixed : kIndices) AddFixed(variables, fixed);
  for (const Fixed& fixed : kExportAdditions) AddFixed(variables, fixed);
  return variables;
}

}  // namespace

std::span<const ValueLabel> StatusLabels() { return kStatusLabels; }
std::span<const ValueLabel> SexCodeLabels() { return kSexCodeLabels; }

std::string PortableFactorName(std::size_t factor) {
  static constexpr std::array<const char*, 3> kLines = {"E", "I", "M"};
  static constexpr std::array<const char*, 3> kTypes = {"OD", "ED", "NP"};
  return std::string(kLines[factor / 3]) + "_" + kTypes[factor % 3];
}

const std::vector<ExportVariable>& ExportVariables() {
  static const std::vector<ExportVariable> variables = MakeVariables();
  return variables;
}

}  // namespace veld
