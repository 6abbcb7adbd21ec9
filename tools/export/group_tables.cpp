/*
 * Converts subjects, answers and group statistics into typed cells for the export's tables. Text
 * that does not parse as its column's kind is kept as a text cell, so odd values still reach the
 * tables. Each row builder pushes cells in the order of its header, and the two must change
 * together. GroupProfile is fed one subject's scores at a time and can be read at any point
 * through Measures, whose entries ProfileCells turns into rows.
 */
#include "group_tables.h"

#include <cmath>
#include <cstdio>

#include "export_codebook.h"
#include "export_variables.h"
#include "output/trials_table.h"
#include "questionnaire.h"
#include "results_reader.h"
#include "scoring/conformity_key.h"
#include "scoring/norms.h"

namespace veld {

namespace {

// "2026-12-23T16:10:05+03:00" or "...05.123+03:00": the local time, as the
// subject's PC had it.
bool ParseLocalTime(const std::string& text, LocalTime& time) {
  int consumed = 0;
  // %n stores how many characters were read and is not counted in the result, so six means the
  // date and time are complete. What follows the seconds, such as the zone offset, is not applied.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &time.year, &time.month, &time.day, &time.hour,
                  &time.minute, &time.second, &consumed) != 6) {
    return false;
  }
  // Milliseconds are read only when at least three characters follow the point.
  // "2026-12-23T16:10:05" takes 19 characters, so the text must be longer than 22.
  if (text.size() > static_cast<std::size_t>(consumed) + 3 && text[static_cast<std::size_t>(consumed)] == '.') {
    std::sscanf(text.c_str() + consumed + 1, "%3d", &time.millisecond);
  }
  // Second 60 is accepted, as in a leap second.
  return ValidDate({time.year, time.month, time.day}) && time.hour < 24 && time.minute < 60 && time.second < 61;
}

std::string PlainDecimal(std::string text) {
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  return text;
}

// A number that fails to parse falls out of the switch and becomes text: a birth year of "1950?"
// is shown as written, while "1950" becomes a number.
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
    case ColumnKind::DateTime: return TimeCell(text, false);
    case ColumnKind::Date: return TimeCell(text, true);
    case ColumnKind::Text: break;
  }
  return TextCell(text);
}

Cell DateCell(const CalendarDate& date) {
  Cell cell{Cell::Kind::Date, IsoDate(date), 0, {}};
  cell.time = {date.year, date.month, date.day, 0, 0, 0, 0};
  return cell;
}

// Six significant digits without trailing zeros: 2.8284271 becomes "2.82843" and 4.0 becomes "4".
std::string FormatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

Cell IntegerCell(long value) { return NumberCell(static_cast<double>(value), std::to_string(value)); }

}  // namespace

Cell TextCell(const std::string& text) { return text.empty() ? Cell{} : Cell{Cell::Kind::Text, text, 0, {}}; }
Cell NumberCell(double value, const std::string& text) { return {Cell::Kind::Number, text, value, {}}; }

Cell TimeCell(const std::string& text, bool date_only) {
  if (text.empty()) return {};
  LocalTime time;
  if (!ParseLocalTime(text, time)) return TextCell(text);
  if (date_only) return DateCell({time.year, time.month, time.day});
  Cell cell{Cell::Kind::DateTime, text, 0, time};
  return cell;
}

const std::vector<std::string>& SubjectHeader() {
  static const std::vector<std::string> header = [] {
    std::vector<std::string> columns;
    for (const ExportVariable& variable : ExportVariables()) columns.push_back(variable.name);
    return columns;
  }();
  return header;
}

// The cells after the results columns are age, sex_code, test_date, the three source fields and
// the notes, and must stay in the order of ExportVariables(). The row needs a field for each
// results column, since fields are read by index without a check.
CellRow SubjectCells(const GroupRow& row, const SubjectView& view) {
  CellRow cells;
  cells.reserve(SubjectHeader().size());
  static const std::vector<ColumnKind> kinds = [] {
    std::vector<ColumnKind> all;
    for (const std::string& column : ResultsColumns()) all.push_back(KindOfColumn(column));
    return all;
  }();
  static const std::size_t name_column = ColumnIndex("name");
  static const std::size_t birth_year_column = ColumnIndex("birth_year");
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i == name_column) {
      cells.push_back(TextCell(view.name));
    } else if (view.coarse && i == birth_year_column) {
      cells.push_back({});
    } else if (view.coarse && kinds[i] == ColumnKind::DateTime) {
      cells.push_back(TimeCell(row.fields[i], true));
    } else {
      cells.push_back(TypedCell(kinds[i], row.fields[i]));
    }
  }
  const std::optional<CalendarDate> test_date = TestDate(row.Field("started"), row.Field("date"));
  // Computed from the row's own fields, not from the cells above, so the age remains when the
  // coarse view blanks the year of birth.
  const std::optional<int> age = AgeAtTest(ReadBirthYear(row.Field("birth_year")), test_date);
  cells.push_back(age ? IntegerCell(*age) : Cell{});
  cells.push_back(TextCell(SexCode(row.Field("sex"))));
  cells.push_back(test_date ? DateCell(*test_date) : Cell{});
  cells.push_back(TextCell(row.source_file));
  cells.push_back(IntegerCell(row.source_line));
  cells.push_back(IntegerCell(row.source_record));
  std::string notes;
  for (const std::string& note : row.notes) notes += (notes.empty() ? "" : "; ") + note;
  cells.push_back(TextCell(notes));
  return cells;
}

const std::vector<std::string>& AnswerHeader() {
  static const std::vector<std::string> header = ColumnNames(AnswerColumnDefinitions());
  return header;
}

// The flag has no name because these rows carry no times that could be coarsened.
std::vector<CellRow> AnswerRows(const GroupRow& row, bool) {
  std::vector<CellRow> rows;
  // A row from a summary record yields no answer rows, even if its counts are present.
  if (row.source != GroupRow::Source::Results) return rows;
  const Cell run_id = TextCell(row.Field("run_id"));
  const Cell subject = TypedCell(ColumnKind::Integer, row.Field("subject"));
  const Cell status = TextCell(row.Field("status"));
  for (int k = 1; k <= kPictureCount; ++k) {
    const std::string& factor = row.Field(QColumn(k));
    const ResponseCode code = CodeOfFactorName(factor);
    // A zero code marks a field that names no factor, so the item gets no row at all.
    if (code == 0) continue;
    // The search has no bound of its own: it relies on a nonzero code being present in
    // kResponseCodes.
    long position = 0;
    while (kResponseCodes[static_cast<std::size_t>(position)] != code) ++position;
    const ConformityEntry* key = ConformityEntryOf(k);
    // The empty cells hold the places of the trials columns that results.csv cannot fill. The
    // position is written from 1, and agreement stays empty for an item without a conformity
    // entry, which keeps it distinct from 0, disagreement.
    rows.push_back({run_id, subject, IntegerCell(k), Cell{}, Cell{},
                    TypedCell(ColumnKind::Integer, row.Field(RtColumn(k))), IntegerCell(position + 1), TextCell(factor),
                    Cell{}, Cell{}, TextCell(GcrKeyFactors(k)),
                    key ? IntegerCell(AgreesWithGroup(*key, code) ? 1 : 0) : Cell{}, status});
  }
  return rows;
}

// Fields are matched to TrialsColumns() by position, so there may not be more of them than
// columns.
CellRow TrialCells(const std::vector<std::string>& fields, const std::string& status, bool coarse) {
  CellRow cells;
  for (std::size_t c = 0; c < fields.size(); ++c) {
    const std::string& column = TrialsColumns()[c];
    if (column == "shown_at" || column == "answered_at") {
      cells.push_back(TimeCell(fields[c], coarse));
    } else if (column == "run_id" || column == "factor" || column == "gcr_key") {
      cells.push_back(TextCell(fields[c]));
    } else {
      // Integers become numbers; anything else stays text, and an empty field gives an empty cell.
      cells.push_back(TypedCell(ColumnKind::IntegerIfNumber, fields[c]));
    }
  }
  cells.push_back(TextCell(status));
  return cells;
}

// The counts go in first and the sums after them, the order Add relies on to pick a value by
// index. The norm tables are numbered from 1.
GroupProfile::GroupProfile() {
  for (std::size_t f = 0; f < kFactorNames.size(); ++f) {
    measures_.push_back({kFactorNames[f], 0, 0, 0, kFactorNorms[f + 1].raised_above});
  }
  for (std::size_t s = 0; s < kSumNames.size(); ++s) measures_.push_back({kSumNames[s], 0, 0, 0, kTotalNorms[s + 1]});
  squares_.assign(measures_.size(), 0);
}

void GroupProfile::Add(const RowScores& scores) {
  for (std::size_t i = 0; i < measures_.size(); ++i) {
    // Indexes 0 to 8 take a count; from 9 on they take a sum, so index 9 is sums[0].
    const double value = i < scores.counts.size() ? scores.counts[i] : scores.sums[i - scores.counts.size()];
    ProfileMeasure& m = measures_[i];
    ++m.count;
    const double delta = value - m.mean;
    m.mean += delta / static_cast<double>(m.count);
    // Multiplies the distance from the old mean by the distance from the new one, so it must
    // follow the update of the mean. For values 4 and 8 the mean goes 4, 6 and the squares 0, 4 *
    // 2 = 8, which gives an sd of sqrt(8 / 1), about 2.83.
    squares_[i] += delta * (value - m.mean);
    m.sd = m.count > 1 ? std::sqrt(squares_[i] / static_cast<double>(m.count - 1)) : 0;
  }
}

const std::vector<std::string>& ProfileHeader() {
  static const std::vector<std::string> header = {"measure", "n", "mean", "sd", "norm"};
  return header;
}

// The mean stays empty without subjects and the deviation below two, so a placeholder zero is not
// taken for a result.
CellRow ProfileCells(const ProfileMeasure& m) {
  return {TextCell(m.name), NumberCell(static_cast<double>(m.count), std::to_string(m.count)),
          m.count > 0 ? NumberCell(m.mean, FormatNumber(m.mean)) : Cell{},
          m.count > 1 ? NumberCell(m.sd, FormatNumber(m.sd)) : Cell{}, NumberCell(m.norm, std::to_string(m.norm))};
}

}  // namespace veld
