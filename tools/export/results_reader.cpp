/*
 * Reads a results table row by row into GroupRow and checks whether each row can be used.
 * ReadHeader has to succeed before Next, because it records where each expected column lies and
 * how many fields a row must have. Next returns true for a malformed row too, with the error text
 * set, so the caller can report it and read on. A row that passes ResultsRowError goes on to
 * NoteScoreMismatches, which compares the stored scores, the protocol and the q columns and marks
 * disagreements without rejecting the row.
 */
#include "results_reader.h"

#include <map>

#include "model/run_state.h"
#include "platform/services/wall_clock.h"
#include "scoring/tally.h"

namespace veld {

namespace {

constexpr std::size_t kRunIdDigits = 32;

bool IsRunId(const std::string& text) {
  if (text.size() != kRunIdDigits) return false;
  for (char c : text) {
    // Small letters only: an id with A-F in capitals is not accepted.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A line that can only be a row's first: the run id, 32 hex digits, and
// the separator.
bool BeginsRow(std::string_view line) {
  // The length must exceed 32, not just reach it, because the character at index 32 is read as the
  // separator.
  return line.size() > kRunIdDigits && IsRunId(std::string(line.substr(0, kRunIdDigits))) && line[kRunIdDigits] == ';';
}

std::string ColumnError(const std::string& column, const std::string& value, const std::string& what) {
  return "столбец " + column + ": «" + value + "» — " + what;
}

}  // namespace

ResponseCode CodeOfFactorName(const std::string& name) {
  // kFactorNames and kResponseCodes are parallel lists: the position of the name is the position
  // of its code. A change of order in one needs the same in the other.
  for (std::size_t f = 0; f < kFactorNames.size(); ++f) {
    if (name == kFactorNames[f]) return kResponseCodes[f];
  }
  return 0;
}

ResultsFileReader::ResultsFileReader(std::istream& in, std::string file_name)
    : records_(in, ';', BeginsRow), file_name_(std::move(file_name)) {}

bool ResultsFileReader::ReadHeader(std::string& error) {
  CsvInputRecord header;
  if (!records_.Next(header) || !header.error.empty()) {
    error = "нет строки заголовка results.csv";
    return false;
  }
  // With the mark left on, the first column would be reported as missing.
  if (!header.fields.empty() && header.fields[0].rfind(kUtf8Bom, 0) == 0) header.fields[0].erase(0, kUtf8Bom.size());
  std::map<std::string, std::size_t> position;
  // When a name occurs twice in the header, emplace keeps the first, and the later column is
  // ignored.
  for (std::size_t i = 0; i < header.fields.size(); ++i) position.emplace(header.fields[i], i);
  std::vector<std::string> missing;
  column_of_field_.clear();
  for (const std::string& column : ResultsColumns()) {
    const auto found = position.find(column);
    if (found == position.end()) {
      missing.push_back(column);
      continue;
    }
    // Entries are pushed in the order of ResultsColumns(), so their index is the field's index in
    // GroupRow. A column left out shifts those after it, which is why a header with a missing one
    // is refused below.
    column_of_field_.push_back(found->second);
  }
  if (!missing.empty()) {
    // The message names the first missing column and counts the others: with three missing it ends
    // in "и ещё 2".
    error = "это не таблица results.csv: в заголовке нет столбца " + missing.front() +
            (missing.size() > 1 ? " и ещё " + std::to_string(missing.size() - 1) : "");
    return false;
  }
  // The file's own width, extra columns included, since rows are compared with it before their
  // fields are picked out.
  field_count_ = header.fields.size();
  return true;
}

bool ResultsFileReader::Next(GroupRow& row, std::string& error) {
  CsvInputRecord record;
  error.clear();
  for (;;) {
    if (!records_.Next(record)) return false;
    // A blank line carries nothing; spreadsheets leave them at the end.
    if (record.error.empty() && record.fields.empty()) continue;
    break;
  }
  // Starting from an empty row keeps notes and flags of the previous one from carrying over.
  row = GroupRow{};
  row.source = GroupRow::Source::Results;
  row.source_file = file_name_;
  row.source_line = record.line;
  // Malformed rows are counted as well and blank lines are not, so the number is the row's place
  // among the file's records.
  row.source_record = ++rows_;
  if (!record.error.empty()) {
    error = record.error;
    return true;
  }
  if (record.fields.size() != field_count_) {
    error = std::to_string(record.fields.size()) + " полей, а в заголовке " + std::to_string(field_count_);
    return true;
  }
  row.fields.reserve(column_of_field_.size());
  // Puts the fields into the order of ResultsColumns(), whatever their order in the file.
  for (const std::size_t field : column_of_field_) row.fields.push_back(std::move(record.fields[field]));
  error = ResultsRowError(row);
  // The comparison relies on a protocol of full length in a complete row, so it runs only after
  // the field checks have passed.
  if (error.empty()) NoteScoreMismatches(row);
  return true;
}

// Returns the first problem found. The status is checked early because it decides the rest: in an
// interrupted row empty answers and scores are allowed, in a complete one they are errors.
std::string ResultsRowError(const GroupRow& row) {
  if (!IsRunId(row.Field("run_id"))) return ColumnError("run_id", row.Field("run_id"), "не 32 шестнадцатеричные цифры");
  const auto subject = ParseWholeNumber(row.Field("subject"));
  if (!subject || *subject < 1) return ColumnError("subject", row.Field("subject"), "не номер испытуемого");
  const std::string& status = row.Field("status");
  if (status != "complete" && status != "interrupted") {
    return ColumnError("status", status, "ожидается complete или interrupted");
  }
  const bool complete = status == "complete";
  for (const char* column : {"started", "finished"}) {
    const std::string& value = row.Field(column);
    if (!value.empty() && !ParseIso8601(value))
      return ColumnError(column, value, "не время вида 2026-12-23T16:10:05+03:00");
  }
  const std::string& protocol = row.Field("protocol");
  if (protocol.size() > static_cast<std::size_t>(kPictureCount)) {
    return ColumnError("protocol", protocol, "больше 24 ответов");
  }
  for (char code : protocol) {
    bool known = false;
    // Each character of the protocol is one answer's code and has to be among the known ones.
    for (ResponseCode c : kResponseCodes) known = known || c == static_cast<ResponseCode>(code);
    if (!known) return ColumnError("protocol", protocol, std::string("неизвестный код «") + code + "»");
  }
  if (complete && protocol.size() != static_cast<std::size_t>(kPictureCount)) {
    return ColumnError("protocol", protocol, "у полного испытуемого должно быть 24 ответа");
  }
  for (int k = 1; k <= kPictureCount; ++k) {
    const std::string& factor = row.Field(QColumn(k));
    // An empty q column is accepted in an interrupted row only; a filled one must name a factor in
    // either case.
    if ((!factor.empty() && CodeOfFactorName(factor) == 0) || (complete && factor.empty())) {
      return ColumnError(std::string("q").append(std::to_string(k)), factor,
                         factor.empty() ? "пусто у полного испытуемого" : "не фактор (E' E e I' I i M' M m)");
    }
    const std::string& rt = row.Field(RtColumn(k));
    if (!rt.empty() && !ParseWholeNumber(rt))
      return ColumnError("rt" + std::to_string(k), rt, "не целое число миллисекунд");
  }
  // Returns the error text, or "" when the value is fine. Independence is the one score that may
  // be empty in a complete row. The name is wrapped in std::string so that text is compared, not
  // pointers.
  const auto check_number = [&](const char* column, bool decimal) -> std::string {
    const std::string& value = row.Field(column);
    if (value.empty())
      return complete && std::string(column) != "independence"
                 ? ColumnError(column, value, "пусто у полного испытуемого")
                 : "";
    const bool ok = decimal ? ParseDecimalComma(value).has_value() : ParseWholeNumber(value).has_value();
    return ok ? "" : ColumnError(column, value, decimal ? "не число с десятичной запятой" : "не целое число");
  };
  for (const char* column : kFactorNames) {
    if (auto e = check_number(column, false); !e.empty()) return e;
  }
  for (const char* column : kSumNames) {
    if (auto e = check_number(column, false); !e.empty()) return e;
  }
  for (const char* column : {"accusation_pct", "gcr_pct", "independence"}) {
    if (auto e = check_number(column, true); !e.empty()) return e;
  }
  return "";
}

// Expects a row that ResultsRowError has passed. Each kind of disagreement adds its own note, so
// one row can get several, and any of them sets scores_disputed.
void NoteScoreMismatches(GroupRow& row) {
  if (!row.Complete()) return;
  const auto scores = ScoresOf(row);
  if (!scores) return;
  const std::string mismatch = ScoreMismatch(*scores);
  if (!mismatch.empty()) {
    row.notes.push_back(mismatch);
    row.scores_disputed = true;
  }

  // The program's own scoring of the protocol must give the stored counts.
  RunState state;
  // The protocol text counts from 0 while the state's Protocol and Counts count from 1, hence k -
  // 1 here and f + 1 below.
  const std::string& protocol = row.Field("protocol");
  for (int k = 1; k <= kPictureCount; ++k)
    state.Protocol[static_cast<std::size_t>(k)] = static_cast<ResponseCode>(protocol[static_cast<std::size_t>(k - 1)]);
  TallyFactors(state);
  bool counts_match = true;
  for (std::size_t f = 0; f < kFactorNames.size(); ++f)
    counts_match = counts_match && state.Counts[f + 1] == scores->counts[f];
  if (!counts_match) {
    row.notes.push_back("числа ответов не те, что даёт протокол");
    row.scores_disputed = true;
  }

  for (int k = 1; k <= kPictureCount; ++k) {
    if (CodeOfFactorName(row.Field(QColumn(k))) !=
        static_cast<ResponseCode>(protocol[static_cast<std::size_t>(k - 1)])) {
      row.notes.push_back("столбцы q не совпадают с протоколом");
      row.scores_disputed = true;
      // One note is enough, however many columns differ.
      break;
    }
  }
}

}  // namespace veld
