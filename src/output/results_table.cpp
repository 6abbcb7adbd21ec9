#include "output/results_table.h"

#include "output/real_format.h"
#include "platform/pc/cp866.h"
#include "platform/services/wall_clock.h"

namespace veld {

namespace {

std::vector<std::string> MakeColumns() {
  std::vector<std::string> columns = {"run_id",     "subject",   "status", "started", "finished", "name",
                                      "birth_year", "education", "sex",    "date",    "protocol"};
  for (int k = 1; k <= kPictureCount; ++k) columns.push_back("q" + std::to_string(k));
  for (int k = 1; k <= kPictureCount; ++k) columns.push_back("rt" + std::to_string(k));
  for (const char* name : kFactorNames) columns.push_back(name);
  for (const char* name : {"E_line", "I_line", "M_line", "OD", "ED", "NP", "accusation_pct", "gcr_pct", "independence",
                           "items_sha256", "program_version"}) {
    columns.push_back(name);
  }
  return columns;
}

}  // namespace

const std::vector<std::string>& ResultsColumns() {
  static const std::vector<std::string> columns = MakeColumns();
  return columns;
}

std::string ResultsHeaderLine() { return std::string(kUtf8Bom) + CsvRecord(ResultsColumns()); }

ResultsFileStart ClassifyResultsStart(std::string_view head) { return ClassifyTableStart(head, ResultsHeaderLine()); }

ResultsFileStart ClassifyTableStart(std::string_view head, std::string_view header_line) {
  if (head.empty()) return ResultsFileStart::Empty;
  if (head.substr(0, kUtf8Bom.size()) == kUtf8Bom) head.remove_prefix(kUtf8Bom.size());
  std::string_view names = header_line;
  if (names.substr(0, kUtf8Bom.size()) == kUtf8Bom) names.remove_prefix(kUtf8Bom.size());
  names.remove_suffix(2);  // without CR LF
  if (head.substr(0, names.size()) != names) return ResultsFileStart::Foreign;
  head.remove_prefix(names.size());
  return head.substr(0, 2) == "\r\n" || head.substr(0, 1) == "\n" ? ResultsFileStart::Ours : ResultsFileStart::Foreign;
}

std::string_view ProgramVersion() { return VELDORANSK_VERSION; }

std::string_view FactorName(ResponseCode code) {
  for (std::size_t f = 0; f < kResponseCodes.size(); ++f) {
    if (kResponseCodes[f] == code) return kFactorNames[f];
  }
  return {};
}

std::vector<std::string> ResultsFields(const SubjectResult& subject) {
  std::vector<std::string> fields = {
      subject.run_id,
      std::to_string(subject.subject_number),
      subject.complete ? "complete" : "interrupted",
      subject.started ? FormatIso8601(*subject.started) : "",
      FormatIso8601(subject.finished),
      Utf8FromCp866(subject.questionnaire.Name),
      Utf8FromCp866(subject.questionnaire.YearOfBirth),
      Utf8FromCp866(subject.questionnaire.Education),
      Utf8FromCp866(subject.questionnaire.Sex),
      Utf8FromCp866(subject.questionnaire.Date),
      Utf8FromCp866(subject.protocol),
  };
  for (std::size_t k = 0; k < std::size_t{kPictureCount}; ++k) {
    fields.emplace_back(k < subject.protocol.size() ? FactorName(static_cast<ResponseCode>(subject.protocol[k])) : "");
  }
  for (std::size_t k = 0; k < std::size_t{kPictureCount}; ++k) {
    const bool timed = k < subject.response_times_ms.size() && subject.response_times_ms[k];
    fields.push_back(timed ? std::to_string(*subject.response_times_ms[k]) : "");
  }
  const auto score = [&](const std::string& text) { fields.push_back(subject.complete ? text : ""); };
  for (int f = kEPrime; f <= kMSmall; ++f) score(std::to_string(subject.counts[f]));
  for (int t = kLineE; t <= kTypeNP; ++t) score(std::to_string(subject.totals[t]));
  score(DecimalCommaUpTo(subject.accusation_pct, 3));
  score(DecimalCommaUpTo(subject.gcr_pct, 3));
  score(subject.counts[kESmall] == 0 ? "" : DecimalCommaFixed(subject.independence_index, 2));
  fields.push_back(subject.items_sha256);
  fields.push_back(subject.program_version);
  return fields;
}

std::string CsvField(std::string_view field, char separator) {
  const char specials[] = {separator, '"', '\r', '\n', '\0'};
  if (field.find_first_of(specials) == std::string_view::npos) return std::string(field);
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::string CsvRecord(const std::vector<std::string>& fields, char separator, std::string_view line_end) {
  std::string record;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) record.push_back(separator);
    record += CsvField(fields[i], separator);
  }
  record += line_end;
  return record;
}

std::string DecimalCommaFixed(double value, int decimals) {
  std::string text = FormatReal(value, 0, decimals);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text[point] = ',';
  return text;
}

std::string DecimalCommaUpTo(double value, int decimals) {
  std::string text = DecimalCommaFixed(value, decimals);
  if (text.find(',') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == ',') text.pop_back();
  return text;
}

std::optional<std::vector<std::vector<std::string>>> ParseCsv(std::string_view text, char separator,
                                                              std::string* error) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  std::size_t i = 0;
  const auto fail = [&](const std::string& why) -> std::optional<std::vector<std::vector<std::string>>> {
    if (error) *error = why + " at byte " + std::to_string(i);
    return std::nullopt;
  };
  while (i < text.size()) {
    // One field, then what ends it.
    const bool quoted = text[i] == '"';
    if (quoted) {
      ++i;
      for (;;) {
        if (i >= text.size()) return fail("a quoted field is never closed");
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.push_back(text[i++]);
      }
    } else {
      while (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') return fail("a quote inside an unquoted field");
        field.push_back(text[i++]);
      }
    }
    record.push_back(std::move(field));
    field.clear();
    if (i >= text.size()) break;
    if (text[i] == separator) {
      ++i;
      if (i >= text.size()) record.emplace_back();  // a last, empty field
      continue;
    }
    if (text[i] == '\r') {
      ++i;
      if (i < text.size() && text[i] == '\n') ++i;
    } else if (text[i] == '\n') {
      ++i;
    } else {
      return fail("text after a closing quote");
    }
    // A blank line is a record of no fields.
    if (record.size() == 1 && !quoted && record[0].empty()) record.clear();
    records.push_back(std::move(record));
    record.clear();
  }
  if (!record.empty()) records.push_back(std::move(record));
  return records;
}

void CsvQuoteScan::Feed(std::string_view text) {
  for (const char c : text) {
    if (quoted_) {
      if (after_quote_) {
        after_quote_ = false;
        if (c == '"') continue;  // a doubled quote: the field goes on
        quoted_ = false;         // the quote closed it; this byte follows the field
      } else {
        if (c == '"') after_quote_ = true;
        continue;
      }
    } else if (c == '"' && field_start_) {
      quoted_ = true;
      field_start_ = false;
      continue;
    }
    field_start_ = c == separator_ || c == '\n';
  }
}

}  // namespace veld
