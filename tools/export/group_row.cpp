/*
 * Turns the text fields of a results row into column positions, storage kinds and checked numbers.
 * Columns are found by name once and then by offset, so the rest of the export can loop over
 * answers and scores by number. ScoresOf reads the counts and sums through the strict number
 * parser, and ScoreMismatch then recomputes the sums with the program's own scoring to compare
 * them.
 */
#include "group_row.h"

#include <charconv>
#include <cstdlib>
#include <map>

#include "model/run_state.h"
#include "output/results_table.h"
#include "scoring/tally.h"

namespace veld {

std::size_t ColumnIndex(const std::string& name) {
  // Built on the first call and kept. A name that is not a column makes at() throw
  // std::out_of_range.
  static const std::map<std::string, std::size_t> index = [] {
    std::map<std::string, std::size_t> map;
    for (std::size_t i = 0; i < ResultsColumns().size(); ++i) map[ResultsColumns()[i]] = i;
    return map;
  }();
  return index.at(name);
}

std::size_t QColumn(int item) {
  // Only q1 is looked up, so the answer columns must stand side by side in ResultsColumns(). Items
  // count from 1 and are not range-checked; the three functions below rely on adjacency in the
  // same way.
  static const std::size_t first = ColumnIndex("q1");
  return first + static_cast<std::size_t>(item - 1);
}
std::size_t RtColumn(int item) {
  static const std::size_t first = ColumnIndex("rt1");
  return first + static_cast<std::size_t>(item - 1);
}
std::size_t CountColumn(std::size_t factor) {
  static const std::size_t first = ColumnIndex(kFactorNames[0]);
  return first + factor;
}
std::size_t SumColumn(std::size_t sum) {
  static const std::size_t first = ColumnIndex(kSumNames[0]);
  return first + sum;
}

bool GroupRow::Complete() const {
  static const std::size_t status = ColumnIndex("status");
  return fields[status] == "complete";
}

ColumnKind KindOfColumn(const std::string& name) {
  if (name == "started" || name == "finished") return ColumnKind::DateTime;
  if (name == "test_date") return ColumnKind::Date;
  if (name == "birth_year") return ColumnKind::IntegerIfNumber;
  if (name == "age" || name == "source_line" || name == "source_record") return ColumnKind::Integer;
  if (name == "accusation_pct" || name == "gcr_pct" || name == "independence") return ColumnKind::Decimal;
  // The size test leaves a bare "rt" out while "rt1" passes. Names that match nothing here, such
  // as q1, end as Text.
  if (name == "subject" || (name.size() > 2 && name.rfind("rt", 0) == 0)) return ColumnKind::Integer;
  for (const char* factor : kFactorNames) {
    if (name == factor) return ColumnKind::Integer;
  }
  for (const char* sum : kSumNames) {
    if (name == sum) return ColumnKind::Integer;
  }
  return ColumnKind::Text;
}

std::optional<long> ParseWholeNumber(const std::string& text) {
  // Nine digits at most: 999999999 still fits a 32-bit long.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a leading minus, so "-5" needs its own test. "12a" is refused because
  // parsing stops before the end of the text.
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '-') return std::nullopt;
  return value;
}

std::optional<double> ParseDecimalComma(const std::string& text) {
  const std::size_t comma = text.find(',');
  const auto whole = ParseWholeNumber(text.substr(0, comma));
  if (!whole) return std::nullopt;
  if (comma == std::string::npos) return static_cast<double>(*whole);
  const std::string decimals = text.substr(comma + 1);
  const auto fraction = ParseWholeNumber(decimals);
  if (!fraction) return std::nullopt;
  // The scale follows the number of digits, so leading zeros count: "12,05" gives 12 + 5 / 100 =
  // 12.05.
  double scale = 1;
  for (std::size_t i = 0; i < decimals.size(); ++i) scale *= 10;
  return static_cast<double>(*whole) + static_cast<double>(*fraction) / scale;
}

// One field that is empty or not a whole number leaves the whole row without scores; partial
// results are not returned.
std::optional<RowScores> ScoresOf(const GroupRow& row) {
  RowScores scores;
  for (std::size_t f = 0; f < kFactorNames.size(); ++f) {
    const auto value = ParseWholeNumber(row.Field(CountColumn(f)));
    if (!value) return std::nullopt;
    scores.counts[f] = static_cast<int>(*value);
  }
  for (std::size_t s = 0; s < kSumNames.size(); ++s) {
    const auto value = ParseWholeNumber(row.Field(SumColumn(s)));
    if (!value) return std::nullopt;
    scores.sums[s] = static_cast<int>(*value);
  }
  return scores;
}

std::string ScoreMismatch(const RowScores& scores) {
  // Any protocol with these counts gives the program's sums for them.
  int answers = 0;
  for (const int count : scores.counts) answers += count;
  // Compared before the protocol is filled, because the loop below writes one entry for each
  // counted answer.
  if (answers != kPictureCount) return "числа ответов в сумме " + std::to_string(answers) + ", а не 24";
  RunState state;
  std::size_t item = 1;
  for (std::size_t f = 0; f < scores.counts.size(); ++f) {
    for (int n = 0; n < scores.counts[f]; ++n) state.Protocol[item++] = kResponseCodes[f];
  }
  TallyFactors(state);
  for (std::size_t s = 0; s < scores.sums.size(); ++s) {
    // Totals are numbered from 1 and the stored sums from 0, hence the shift.
    if (state.Totals[s + 1] != scores.sums[s]) return "суммы не сходятся с числами ответов";
  }
  return "";
}

}  // namespace veld
