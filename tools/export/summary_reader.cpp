#include "summary_reader.h"

#include <array>

#include "cell_text.h"
#include "platform/pc/cp866.h"

namespace veld {

namespace {

constexpr char kTextEnd = 0x1A;

const std::string& NameLabel() {
  static const std::string label = Cp866FromUtf8(" Фамилия      : ");
  return label;
}

// The labels of the sums line and of the counts line, each followed by a
// number; the order of ResultsColumns()' sums and counts.
const std::array<std::string, 6>& SumLabels() {
  static const std::array<std::string, 6> labels = {Cp866FromUtf8("Линия Е= "),   Cp866FromUtf8("  Линия И= "),
                                                    Cp866FromUtf8("  Линия М= "), Cp866FromUtf8("  Тип OD= "),
                                                    Cp866FromUtf8("  Тип ED= "),  Cp866FromUtf8("  Тип NP= ")};
  return labels;
}
const std::array<std::string, 9>& CountLabels() {
  static const std::array<std::string, 9> labels = {
      "E\"=", "  E=", "  e=", "  I\"=", "  I=", "  i=", "  M\"=", "  M=", "  k="};
  return labels;
}

// Each label followed by a plain number, and nothing after the last.
template <std::size_t N>
bool ParseLabelled(const std::string& line, const std::array<std::string, N>& labels,
                   std::array<std::string, N>& values) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (line.compare(pos, labels[i].size(), labels[i]) != 0) return false;
    pos += labels[i].size();
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') ++pos;
    if (pos == start || pos - start > 3) return false;
    values[i] = line.substr(start, pos - start);
  }
  return pos == line.size();
}

}  // namespace

SummaryFileReader::SummaryFileReader(std::istream& in, std::string file_name)
    : in_(in), file_name_(std::move(file_name)) {}

bool SummaryFileReader::ReadLine(std::string& line) {
  if (peeked_) {
    peeked_ = false;
    line = std::move(peeked_line_);
    return true;
  }
  bool too_long = false;  // a longer line is kept cut (a name then goes on cut to a cell)
  if (ended_ || !GetBoundedLine(in_, line, kLineBytesLimit, too_long)) return false;
  ++line_;
  const std::size_t end = line.find(kTextEnd);
  if (end != std::string::npos) {
    line.resize(end);
    ended_ = true;
    if (line.empty()) return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool SummaryFileReader::PeekLine(std::string& line) {
  if (!peeked_) {
    if (!ReadLine(peeked_line_)) return false;
    peeked_ = true;
  }
  line = peeked_line_;
  return true;
}

bool SummaryFileReader::Next(GroupRow& row, std::string& error) {
  error.clear();
  std::string line;
  // Blank lines between records are no record.
  do {
    if (!ReadLine(line)) return false;
  } while (line.empty());

  row = GroupRow{};
  row.source = GroupRow::Source::Summary;
  row.source_file = file_name_;
  row.source_line = line_;
  row.source_record = ++records_;
  row.fields.assign(ResultsColumns().size(), "");

  // After a fault, reading goes on at the next line that opens a record.
  const auto fail = [&](const std::string& why) {
    error = why;
    std::string next;
    while (PeekLine(next) && next.rfind(NameLabel(), 0) != 0) ReadLine(next);
    return true;
  };
  if (line.rfind(NameLabel(), 0) != 0) return fail("запись не начинается строкой « Фамилия      : »");
  row.fields[ColumnIndex("name")] = Utf8FromCp866(line.substr(NameLabel().size()));
  row.fields[ColumnIndex("status")] = "complete";

  // A record cut short (a power cut) is followed by the next one's name
  // line, which is left for the next record.
  const auto next_line = [&](std::string& into) {
    return PeekLine(into) && into.rfind(NameLabel(), 0) != 0 && ReadLine(into);
  };
  std::array<std::string, 6> sums;
  if (!next_line(line) || !ParseLabelled(line, SumLabels(), sums)) {
    return fail("вторая строка записи не «Линия Е= … Тип NP= …» (запись оборвана?)");
  }
  std::array<std::string, 9> counts;
  if (!next_line(line) || !ParseLabelled(line, CountLabels(), counts)) {
    return fail("третья строка записи не «E\"=… k=…» (запись оборвана?)");
  }
  for (std::size_t s = 0; s < sums.size(); ++s) row.fields[ColumnIndex(kSumNames[s])] = sums[s];
  for (std::size_t f = 0; f < counts.size(); ++f) row.fields[ColumnIndex(kFactorNames[f])] = counts[f];

  const std::string mismatch = ScoreMismatch(*ScoresOf(row));
  if (!mismatch.empty()) {
    row.notes.push_back(mismatch);
    row.scores_disputed = true;
  }
  return true;
}

}  // namespace veld
