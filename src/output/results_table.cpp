/*
 * Builds the lines of the subject table and reads such text back. The column definitions supply
 * the header names, ResultsFields lays a subject's values out in the same order, and CsvRecord
 * turns either list into a line. The two orders are kept by hand, so a column added to one needs
 * its value at the same place in the other. ParseCsv takes whole text apart, while CsvQuoteScan
 * follows just the quoting of text that arrives in pieces.
 */
#include "output/results_table.h"

#include "output/real_format.h"
#include "platform/pc/cp866.h"
#include "platform/services/wall_clock.h"
#include "scoring/norms.h"

namespace veld {

namespace {

// Indexed by the factor number itself, which starts at 1, so the blank first entry keeps the
// labels in step; kFactorNames starts at 0 and is read with f - 1.
constexpr const char* kCountRu[] = {"",
                                    "число ответов E′ (ответов t)",
                                    "число ответов E",
                                    "число ответов e",
                                    "число ответов I′ (ответов s)",
                                    "число ответов I",
                                    "число ответов i",
                                    "число ответов M′ (ответов w)",
                                    "число ответов M",
                                    "число ответов m"};

std::vector<ColumnDefinition> MakeColumnDefinitions() {
  std::vector<ColumnDefinition> columns = {
      {"run_id", "идентификатор запуска программы", "run id: one per start of the program", "text", "", "32 hex digits",
       ""},
      {"subject", "номер испытуемого в запуске", "subject number within the run", "integer", "", "1, 2, ...", ""},
      {"status", "состояние", "status", "code", "", "complete, interrupted",
       "interrupted: Esc in an answer menu or the window closed"},
      {"started", "начало (подтверждение в окне продолжения)", "start: the continue box confirmed", "datetime", "s", "",
       "empty for a protocol scored from paper"},
      {"finished", "окончание (запись строки)", "end: when the row was written", "datetime", "s", "", ""},
      {"name", "фамилия (как введена)", "name, as typed", "text", "", "", ""},
      {"birth_year", "год рождения (как введён)", "year of birth, as typed", "text", "", "", ""},
      {"education", "образование (как введено)", "education, as typed", "text", "", "", ""},
      {"sex", "пол (как введён)", "sex, as typed", "text", "", "", ""},
      {"date", "дата (как введена)", "date, as typed", "text", "", "", ""},
      {"protocol", "протокол: коды ответов по порядку", "protocol: the response codes in item order", "text", "",
       "letters tEesIiwMm, one per answered item", ""},
      {"q", "фактор ответа", "factor of the answer", "code", "", "E' E e I' I i M' M m; empty when not answered", ""},
      {"rt", "время ответа", "response time", "integer", "ms", "0 ..; empty when not answered",
       "from the item's complete screen first shown to the arrival of the confirming Enter; 0 when the Enter came "
       "first"},
  };
  // q1 .. q24 and rt1 .. rt24; q carries each item's GCR key and accusation mark.
  columns[columns.size() - 2].per_item = columns.back().per_item = true;
  // Both per-item columns are found by counting back from the end, q next to last and rt last, so
  // this has to happen before the loops below append more.
  columns[columns.size() - 2].item_keys = true;
  for (int f = kEPrime; f <= kMSmall; ++f) {
    ColumnDefinition column{std::string(kFactorNames[static_cast<std::size_t>(f - 1)]),
                            kCountRu[f],
                            "count of " + std::string(kFactorNames[static_cast<std::size_t>(f - 1)]) + " answers",
                            "integer",
                            "count",
                            "0..24",
                            "items whose answer is this factor"};
    column.norm = kFactorNorms[f].raised_above;
    if (kFactorNorms[f].low_below > 0) column.low_mark = kFactorNorms[f].low_below;
    columns.push_back(column);
  }
  // The rows stand in the order of the numbers from kLineE to kTypeNP, as the loop reads row t -
  // 1. Each factor enters one line and one type: E' counts in E_line and in OD.
  const struct {
    const char* name;
    const char* label_ru;
    const char* label_en;
    const char* sum;
  } totals[] = {
      {"E_line", "линия E (экстрапунитивная)", "E line (extrapunitive)", "E' + E + e"},
      {"I_line", "линия I (интропунитивная)", "I line (intropunitive)", "I' + I + i"},
      {"M_line", "линия M (импунитивная)", "M line (impunitive)", "M' + M + m"},
      {"OD", "тип OD (фиксация на препятствии)", "type OD (obstacle dominance)", "E' + I' + M'"},
      {"ED", "тип ED (фиксация на самозащите)", "type ED (ego defence)", "E + I + M"},
      {"NP", "тип NP (фиксация на удовлетворении потребности)", "type NP (need persistence)", "e + i + m"},
  };
  for (int t = kLineE; t <= kTypeNP; ++t) {
    const auto& total = totals[t - 1];
    ColumnDefinition column{total.name, total.label_ru, total.label_en, "integer", "count", "0..24", total.sum};
    column.norm = kTotalNorms[t];
    columns.push_back(column);
  }
  const std::vector<ColumnDefinition> rest = {
      {"accusation_pct", "чувствительность к прямому обвинению", "sensitivity to direct accusation", "decimal",
       "percent", "0..100; empty when interrupted",
       "(E answers + I answers on the items with accusation_item 1) x 100 / 8; up to 3 decimals"},
      {"gcr_pct", "коэффициент групповой конформности (GCR)", "group conformity rating (GCR)", "decimal", "percent",
       "0..100; empty when interrupted",
       "items whose answer is one of the item's gcr_key factors / 14 x 100; up to 3 decimals"},
      {"independence", "индекс независимости", "independence index", "decimal", "", "empty when e = 0",
       "i / e, 2 decimals"},
      {"items_sha256", "какие тексты ситуаций видел испытуемый", "which item texts the subject saw", "text", "",
       "16 hex digits; empty for a protocol scored from paper",
       "first 16 hex digits of the SHA-256 of question.dat followed by answer.dat"},
      {"program_version", "версия программы", "program version", "text", "", "read it as text: 1.0 is not 1", ""},
  };
  columns.insert(columns.end(), rest.begin(), rest.end());
  return columns;
}
}  // namespace

const std::vector<ColumnDefinition>& ResultsColumnDefinitions() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<ColumnDefinition> columns = MakeColumnDefinitions();
  return columns;
}

const std::vector<std::string>& ResultsColumns() {
  static const std::vector<std::string> columns = ColumnNames(ResultsColumnDefinitions());
  return columns;
}

std::string ResultsHeaderLine() { return TableHeaderLine(ResultsColumns()); }
std::string TableHeaderLine(const std::vector<std::string>& columns) {
  return std::string(kUtf8Bom) + CsvRecord(columns);
}

ResultsFileStart ClassifyResultsStart(std::string_view head) { return ClassifyTableStart(head, ResultsColumns()); }

ResultsFileStart ClassifyTableStart(std::string_view head, const std::vector<std::string>& columns) {
  // A file that holds a byte-order mark and nothing else is not Empty: it goes on to the name
  // comparison and comes out Foreign.
  if (head.empty()) return ResultsFileStart::Empty;
  if (head.substr(0, kUtf8Bom.size()) == kUtf8Bom) head.remove_prefix(kUtf8Bom.size());
  std::string names = CsvRecord(columns);
  // Relies on the default line end of CsvRecord being two bytes; it is cut so that a header ended
  // by a bare LF matches as well.
  names.resize(names.size() - 2);  // without CR LF
  if (head.substr(0, names.size()) != names) return ResultsFileStart::Foreign;
  head.remove_prefix(names.size());
  // The line has to end right after the last name: for columns a and b, "a;b" with a LF is Ours,
  // while "a;b;c" shares the beginning but goes on with ';' and is Foreign. A header with no line
  // end is Foreign too.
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
  // Runs over the items and not the answers, so an interrupted row is as wide as a complete one.
  // With 5 answers given, q1 to q5 hold factors and q6 to q24 are empty.
  for (std::size_t k = 0; k < std::size_t{kPictureCount}; ++k) {
    fields.emplace_back(k < subject.protocol.size() ? FactorName(static_cast<ResponseCode>(subject.protocol[k])) : "");
  }
  for (std::size_t k = 0; k < std::size_t{kPictureCount}; ++k) {
    // The size is tested before the element, as there may be fewer times than items. The second
    // test asks whether a time exists, not what it is, so 0 ms is written as 0 and not left empty.
    const bool timed = k < subject.response_times_ms.size() && subject.response_times_ms[k];
    fields.push_back(timed ? std::to_string(*subject.response_times_ms[k]) : "");
  }
  // Pushes one field in either case: an interrupted subject gets empty scores, not fewer fields,
  // so the columns behind them stay in place.
  const auto score = [&](const std::string& text) { fields.push_back(subject.complete ? text : ""); };
  for (int f = kEPrime; f <= kMSmall; ++f) score(std::to_string(subject.counts[f]));
  for (int t = kLineE; t <= kTypeNP; ++t) score(std::to_string(subject.totals[t]));
  score(DecimalCommaUpTo(subject.accusation_pct, 3));
  score(DecimalCommaUpTo(subject.gcr_pct, 3));
  // The index divides by the number of e answers, so with none the field stays empty. For i = 3
  // and e = 2 it is 1,50; the trailing zero is kept here.
  score(subject.counts[kESmall] == 0 ? "" : DecimalCommaFixed(subject.independence_index, 2));
  fields.push_back(subject.items_sha256);
  fields.push_back(subject.program_version);
  return fields;
}

std::string CsvField(std::string_view field, char separator) {
  // find_first_of reads this array as a C string, so the closing zero byte is what ends the set.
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
  // Without a comma the zeros belong to the whole number: 100 with no decimals would otherwise
  // shrink to 1.
  if (text.find(',') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  // 100 with 3 decimals is 100,000: the loop strips the zeros and stops at the comma, which goes
  // here.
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
      // The outer loop ends with the text and would drop this field: a line "a;" holds two fields,
      // the second one empty.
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
  // Holds the fields of a last line without a line end; after a final line end the record is empty
  // and no extra one is added.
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
        // Whether this quote closes the field depends on the next byte, which may come with a
        // later call, so the decision waits in after_quote_. With "a" fed, quotes included,
        // another quote keeps the field open and a ';' closes it.
        if (c == '"') after_quote_ = true;
        continue;
      }
    } else if (c == '"' && field_start_) {
      quoted_ = true;
      field_start_ = false;
      continue;
    }
    // The byte behind a closing quote falls through to here, so a separator there marks the start
    // of the next field. A CR clears the mark, and the LF after it sets it again.
    field_start_ = c == separator_ || c == '\n';
  }
}

}  // namespace veld
