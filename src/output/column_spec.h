#pragma once
// What a column of one of the program's tables holds, as its codebook
// describes it. The writers take their column names from these same tables,
// so that the codebook cannot drift from the files.
#include <string_view>

namespace veld {

struct ColumnSpec {
  // The column's name; for a column per item, the name before the item's
  // number (`q` for q1 .. q24).
  std::string_view name;
  std::string_view label_ru;
  std::string_view label_en;
  // text, integer, decimal (decimal comma), datetime (ISO 8601 with the UTC
  // offset) or code (one of the allowed values).
  std::string_view type;
  std::string_view unit;      // ms, percent, count, ...; empty when none
  std::string_view allowed;   // the values or range it may take; empty: any
  std::string_view computed;  // for a score: how it is computed
  bool per_item = false;      // one column per item, 1 .. 24
};

}  // namespace veld
