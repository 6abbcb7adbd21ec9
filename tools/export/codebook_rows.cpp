#include "codebook_rows.h"

#include "export_variables.h"

namespace veld {

namespace {

const char* TypeName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer: return "integer";
    case ColumnKind::Decimal: return "decimal";
    case ColumnKind::DateTime: return "datetime";
    case ColumnKind::Date: return "date";
    case ColumnKind::IntegerIfNumber:
    case ColumnKind::Text: break;
  }
  return "text";
}

}  // namespace

std::vector<std::vector<std::string>> CodebookRows() {
  std::vector<std::vector<std::string>> rows = {{"variable", "portable_name", "label_ru", "type", "values"}};
  for (const ExportVariable& v : ExportVariables()) {
    std::string values;
    for (const ValueLabel& label : v.value_labels) {
      values += (values.empty() ? "" : ", ") + std::to_string(label.code) + " = " + label.text;
    }
    rows.push_back({v.name, v.portable_name, v.label_ru, TypeName(v.kind), values});
  }
  return rows;
}

}  // namespace veld
