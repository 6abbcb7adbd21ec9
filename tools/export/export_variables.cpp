/*
 * Builds the column list of the subjects table once, from the codebook's definitions, and returns
 * the same list on later calls. A per-item definition becomes one column per picture. KindOfColumn
 * then decides storage from the final name.
 */
#include "export_variables.h"

#include <array>

#include "export_codebook.h"
#include "output/portable_names.h"

namespace veld {

namespace {

constexpr std::array<ValueLabel, 2> kStatusLabels = {{{1, "complete"}, {2, "interrupted"}}};
constexpr std::array<ValueLabel, 2> kSexCodeLabels = {{{1, "m"}, {2, "f"}}};

std::vector<ExportVariable> MakeVariables() {
  std::vector<ExportVariable> variables;
  const auto add = [&](const std::string& name, const std::string& label) {
    // Stays empty for a column without codes. The arrays above last for the whole program, so
    // copied variables keep valid spans.
    std::span<const ValueLabel> labels;
    if (name == "status") labels = kStatusLabels;
    if (name == "sex_code") labels = kSexCodeLabels;
    variables.push_back({name, PortableName(name), label, KindOfColumn(name), labels});
  };
  for (const ColumnDefinition& column : SubjectColumnDefinitions()) {
    if (!column.per_item) {
      add(column.name, column.label_ru);
      continue;
    }
    // As the codebook names a column per item.
    for (int k = 1; k <= kPictureCount; ++k) {
      // A per-item definition named rt would give rt1, rt2 and so on, the label carrying the same
      // number.
      add(column.name + std::to_string(k), column.label_ru + ", ситуация " + std::to_string(k));
    }
  }
  return variables;
}

}  // namespace

const std::vector<ExportVariable>& ExportVariables() {
  static const std::vector<ExportVariable> variables = MakeVariables();
  return variables;
}

}  // namespace veld
