#include "group_tables.h"

#include <cmath>
#include <cstdio>

#include "scoring/norms.h"

namespace veld {

namespace {

// "2026-12-23T16:10:05+03:00": the local time, as the subject's PC had it.
bool ParseLocalTime(const std::string& text, LocalTime& time) {
  return std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &time.year, &time.month, &time.day, &time.hour,
                     &time.minute, &time.second) == 6;
}

std::string PlainDecimal(std::string text) {
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  return text;
}

Cell TypedCell(ColumnKind kind, const std::string& text) {
  if (text.empty()) return {};
  switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::IntegerIfNumber:
      if (const auto value = ParseWholeNumber(text)) return NumberCell(static_cast<double>(*value), text);
      break;
    case ColumnKind::Decimal:
      if (const auto value = ParseDecimalComma(text)) return NumberCell(*value, PlainDecimal(text));
      break;
    case ColumnKind::DateTime: {
      Cell cell{Cell::Kind::DateTime, text, 0, {}};
      if (ParseLocalTime(text, cell.time)) return cell;
      break;
    }
    case ColumnKind::Text: break;
  }
  return TextCell(text);
}

std::string FormatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

}  // namespace

Cell TextCell(const std::string& text) { return text.empty() ? Cell{} : Cell{Cell::Kind::Text, text, 0, {}}; }
Cell NumberCell(double value, const std::string& text) { return {Cell::Kind::Number, text, value, {}}; }

const std::vector<std::string>& SubjectHeader() {
  static const std::vector<std::string> header = [] {
    std::vector<std::string> columns = ResultsColumns();
    for (const char* extra : {"source_file", "source_line", "source_record", "note"}) columns.push_back(extra);
    return columns;
  }();
  return header;
}

CellRow SubjectCells(const GroupRow& row, const std::string& name) {
  CellRow cells;
  cells.reserve(SubjectHeader().size());
  static const std::vector<ColumnKind> kinds = [] {
    std::vector<ColumnKind> all;
    for (const std::string& column : ResultsColumns()) all.push_back(KindOfColumn(column));
    return all;
  }();
  static const std::size_t name_column = ColumnIndex("name");
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    cells.push_back(i == name_column ? TextCell(name) : TypedCell(kinds[i], row.fields[i]));
  }
  cells.push_back(TextCell(row.source_file));
  cells.push_back(NumberCell(row.source_line, std::to_string(row.source_line)));
  cells.push_back(NumberCell(row.source_record, std::to_string(row.source_record)));
  std::string notes;
  for (const std::string& note : row.notes) notes += (notes.empty() ? "" : "; ") + note;
  cells.push_back(TextCell(notes));
  return cells;
}

const std::vector<std::string>& AnswerHeader() {
  static const std::vector<std::string> header = {"run_id", "subject", "name", "item", "factor", "rt_ms"};
  return header;
}

std::vector<CellRow> AnswerRows(const GroupRow& row, const std::string& name) {
  std::vector<CellRow> rows;
  if (row.source != GroupRow::Source::Results) return rows;
  const Cell run_id = TextCell(row.Field("run_id"));
  const Cell subject = TypedCell(ColumnKind::Integer, row.Field("subject"));
  const Cell name_cell = TextCell(name);
  for (int k = 1; k <= kPictureCount; ++k) {
    const std::string& factor = row.Field(QColumn(k));
    if (factor.empty()) continue;
    rows.push_back({run_id, subject, name_cell, NumberCell(k, std::to_string(k)), TextCell(factor),
                    TypedCell(ColumnKind::Integer, row.Field(RtColumn(k)))});
  }
  return rows;
}

GroupProfile::GroupProfile() {
  for (std::size_t f = 0; f < kFactorNames.size(); ++f) {
    measures_.push_back({kFactorNames[f], 0, 0, 0, kFactorNorms[f + 1].raised_above});
  }
  for (std::size_t s = 0; s < kSumNames.size(); ++s) measures_.push_back({kSumNames[s], 0, 0, 0, kTotalNorms[s + 1]});
  squares_.assign(measures_.size(), 0);
}

void GroupProfile::Add(const RowScores& scores) {
  for (std::size_t i = 0; i < measures_.size(); ++i) {
    const double value = i < scores.counts.size() ? scores.counts[i] : scores.sums[i - scores.counts.size()];
    ProfileMeasure& m = measures_[i];
    ++m.count;
    const double delta = value - m.mean;
    m.mean += delta / static_cast<double>(m.count);
    squares_[i] += delta * (value - m.mean);
    m.sd = m.count > 1 ? std::sqrt(squares_[i] / static_cast<double>(m.count - 1)) : 0;
  }
}

const std::vector<std::string>& ProfileHeader() {
  static const std::vector<std::string> header = {"measure", "n", "mean", "sd", "norm"};
  return header;
}

CellRow ProfileCells(const ProfileMeasure& m) {
  return {TextCell(m.name), NumberCell(static_cast<double>(m.count), std::to_string(m.count)),
          m.count > 0 ? NumberCell(m.mean, FormatNumber(m.mean)) : Cell{},
          m.count > 1 ? NumberCell(m.sd, FormatNumber(m.sd)) : Cell{}, NumberCell(m.norm, std::to_string(m.norm))};
}

}  // namespace veld
