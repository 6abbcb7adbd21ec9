#pragma once
// What a column of one of the program's tables holds, as its codebook
// describes it. The writers take their column names from these same tables,
// so that the codebook cannot drift from the files.
#include <optional>
#include <string>
#include <vector>

namespace veld {

struct ColumnDefinition {
  // The column's name; for a column per item, the name before the item's
  // number (`q` for q1 .. q24).
  std::string name;
  std::string label_ru;
  std::string label_en;
  // text, integer, decimal, datetime (ISO 8601 with the UTC offset) or code
  // (one of the allowed values).
  std::string type;
  std::string unit;       // ms, percent, count, ...; empty when none
  std::string allowed;    // the values or range it may take; empty: any
  std::string computed;   // for a score: how it is computed
  bool per_item = false;  // one column per item, 1 .. 24
  // The scoring's constants the column is read against: a count's norm and
  // low mark; for a column per item of the answers, each item's GCR key and
  // whether it counts for sensitivity to accusation.
  std::optional<int> norm = std::nullopt;
  std::optional<int> low_mark = std::nullopt;
  bool item_keys = false;
};

// The column names as the file's header has them, per-item columns spelled
// out (q1 .. q24).
std::vector<std::string> ColumnNames(const std::vector<ColumnDefinition>& columns);

}  // namespace veld
