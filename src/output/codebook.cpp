/*
 * Flattens the writers' column definitions into the rows of one descriptive table. Tables come in
 * from the caller, CodebookRows expands their columns, and CodebookCsv puts the header line before
 * the resulting records. Rows carry no field names, so header and rows agree by position alone.
 */
#include "output/codebook.h"

#include "model/protocol.h"
#include "output/portable_names.h"
#include "output/results_table.h"
#include "output/trials_table.h"
#include "scoring/accusation_key.h"

namespace veld {

namespace {

// An absent value becomes an empty field, which keeps it distinct from a real 0.
std::string Number(const std::optional<int>& value) { return value ? std::to_string(*value) : ""; }

}  // namespace

std::vector<CodebookTable> ProgramCodebookTables() {
  return {{"results.csv", kSemicolonTableFormat, ResultsColumnDefinitions()},
          {"trials.csv", kSemicolonTableFormat, TrialsColumnDefinitions()}};
}

const std::vector<std::string>& CodebookColumns() {
  // The order must match the fields pushed in CodebookRows; a new column has to be added at the
  // same place in both.
  static const std::vector<std::string> columns = {"table",    "format",   "variable", "portable_name",  "label_ru",
                                                   "label_en", "type",     "unit",     "allowed",        "computed",
                                                   "norm",     "low_mark", "gcr_key",  "accusation_item"};
  return columns;
}

std::vector<std::vector<std::string>> CodebookRows(const std::vector<CodebookTable>& tables) {
  std::vector<std::vector<std::string>> rows;
  for (const CodebookTable& table : tables) {
    for (const ColumnDefinition& column : table.columns) {
      // One row; `item` 0 for a column of its own, else the item of a
      // per-item column, whose labels then name it.
      const auto add = [&](int item) {
        // Copies, because the item suffixes are appended to them while the same column serves all
        // 24 items.
        std::string variable = column.name, ru = column.label_ru, en = column.label_en, gcr_key, accusation;
        if (item > 0) {
          const std::string number = std::to_string(item);
          // The number joins the name directly, so item 7 of a column "x" becomes "x7"; the
          // portable name is derived from this full name.
          variable += number;
          ru.append(", ситуация ").append(number);
          en.append(", item ").append(number);
          // Without item keys both fields stay empty, so "0" means a keyed item that is not an
          // accusation picture.
          if (column.item_keys) {
            gcr_key = GcrKeyFactors(item);
            accusation.push_back(IsAccusationPicture(item) ? '1' : '0');
          }
        }
        rows.push_back({table.file, table.format, variable, PortableName(variable), ru, en, column.type, column.unit,
                        column.allowed, column.computed, Number(column.norm), Number(column.low_mark), gcr_key,
                        accusation});
      };
      if (!column.per_item) {
        add(0);
        continue;
      }
      for (int k = 1; k <= kPictureCount; ++k) add(k);
    }
  }
  return rows;
}

std::string CodebookCsv(const std::vector<CodebookTable>& tables) {
  std::string csv = TableHeaderLine(CodebookColumns());
  for (const std::vector<std::string>& row : CodebookRows(tables)) csv += CsvRecord(row);
  return csv;
}

}  // namespace veld
