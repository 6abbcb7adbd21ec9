#pragma once
// One subject as the export carries it from a source file to the tables: the
// columns of results.csv as text, in their order, and where it came from.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/protocol.h"
#include "output/results_table.h"

namespace veld {

// The index of a column of results.csv (ResultsColumns()).
std::size_t ColumnIndex(const std::string& name);

// The columns of the answers and scores by number, for the loops over them.
std::size_t QColumn(int item);                // q1 .. q24
std::size_t RtColumn(int item);               // rt1 .. rt24
std::size_t CountColumn(std::size_t factor);  // E' .. m, 0 .. 8
std::size_t SumColumn(std::size_t sum);       // E_line .. NP, 0 .. 5

// How a column's text is stored in the workbook.
enum class ColumnKind { Text, Integer, Decimal, DateTime, Date, IntegerIfNumber };
ColumnKind KindOfColumn(const std::string& name);

// The nine factors as results.csv names them, in the order of their codes.
// The six sums, in their order.
inline constexpr std::array<const char*, 6> kSumNames = {"E_line", "I_line", "M_line", "OD", "ED", "NP"};

struct GroupRow {
  enum class Source { Results, Summary } source = Source::Results;
  std::string source_file;
  int source_line = 0;              // the line the row or record begins on
  int source_record = 0;            // its number among the file's rows or records
  std::vector<std::string> fields;  // ResultsColumns() order, UTF-8
  std::vector<std::string> notes;   // what is wrong with it, though it is kept
  // Its counts and sums disagree with each other or with its protocol: kept
  // in the tables, left out of the group profile.
  bool scores_disputed = false;

  const std::string& Field(const std::string& name) const { return fields[ColumnIndex(name)]; }
  const std::string& Field(std::size_t column) const { return fields[column]; }
  bool Complete() const;
};

// The nine counts and six sums of a complete row, as numbers.
struct RowScores {
  std::array<int, kItemLines> counts{};
  std::array<int, 6> sums{};
};
std::optional<RowScores> ScoresOf(const GroupRow& row);

// What is wrong with a row's nine counts and six sums (empty: nothing): the
// sums the program's scoring gives for such counts must be the stored ones.
std::string ScoreMismatch(const RowScores& scores);

// A whole number written in decimal digits, nothing else.
std::optional<long> ParseWholeNumber(const std::string& text);
// A number with a decimal comma (or none), as results.csv writes them.
std::optional<double> ParseDecimalComma(const std::string& text);

}  // namespace veld
