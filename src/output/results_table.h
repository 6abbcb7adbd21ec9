#pragma once
// results.csv: one row per subject, the columns in their fixed order. The
// row is built from a plain record of the subject's data, so that whatever
// has such data (the program, a tool that scores paper protocols) writes the
// same row. Also the reading of such a table back. No files here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/protocol.h"
#include "model/subject.h"
#include "model/trial.h"
#include "model/wall_time.h"
#include "output/column_definition.h"

namespace veld {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct SubjectResult {
  std::string run_id;               // 32 hex digits
  unsigned subject_number = 0;      // 1, 2, ... within the run
  bool complete = false;            // false: interrupted, the scores stay empty
  std::optional<WallTime> started;  // nothing for a protocol scored from paper
  WallTime finished;
  SubjectData questionnaire;  // CP866, as typed
  std::string protocol;       // the response codes given, in item order
  // Per given answer, whole ms from the item shown to its Enter; nothing
  // where no time was taken.
  std::vector<std::optional<std::uint32_t>> response_times_ms;
  // Per given answer, how it was given at the screen (trials.csv); empty
  // for a protocol scored from paper.
  std::vector<ItemTrial> trials;
  // The scores, from the program's own scoring; read for a complete subject.
  FactorCounts counts;
  ProfileTotals totals;
  double accusation_pct = 0;
  double gcr_pct = 0;
  double independence_index = 0;  // i / e; not written when e is 0
  std::string items_sha256;       // 16 hex digits
  std::string program_version;
};

// The columns, in their order, as the codebook describes them; and their
// names as the header has them.
const std::vector<ColumnDefinition>& ResultsColumnDefinitions();
const std::vector<std::string>& ResultsColumns();
// The subject's fields in column order (UTF-8, unquoted).
std::vector<std::string> ResultsFields(const SubjectResult& subject);

// The file's first line: the byte-order mark, the column names, CR LF.
std::string ResultsHeaderLine();
std::string TableHeaderLine(const std::vector<std::string>& columns);
// How an existing file begins, given its first ResultsHeaderLine().size()
// bytes (or all of a shorter one): empty, this table's header (with or
// without the byte-order mark, ended by CR LF or LF), or anything else.
enum class ResultsFileStart { Empty, Ours, Foreign };
ResultsFileStart ClassifyResultsStart(std::string_view head);
// The same for a table of other columns (trials.csv).
ResultsFileStart ClassifyTableStart(std::string_view head, const std::vector<std::string>& columns);

// The program's version, as the rows name it.
std::string_view ProgramVersion();

// The factor a response code stands for in the table: E', E, e, I', I, i,
// M', M, m; empty for any other byte.
std::string_view FactorName(ResponseCode code);

// Fields joined by ';', each quoted where it holds ';', '"', CR or LF
// (its '"' doubled), ended by CR LF; or with another separator and line end
// (the plain CSV of the laboratory tools: ',' and LF).
std::string CsvRecord(const std::vector<std::string>& fields, char separator = ';', std::string_view line_end = "\r\n");
std::string CsvField(std::string_view field, char separator = ';');

// `value` rounded (halves away from zero) to `decimals` decimals with a
// decimal comma; DecimalCommaUpTo drops trailing zeros and a bare comma.
std::string DecimalCommaFixed(double value, int decimals);
std::string DecimalCommaUpTo(double value, int decimals);

// Whether a quoted field is open after the text fed so far, fed in pieces
// of any size: only a quote at a field's start opens one (a stray quote
// elsewhere is a reader's to refuse), and inside one a doubled quote is a
// quote. Linear in the text, however it is cut.
class CsvQuoteScan {
 public:
  explicit CsvQuoteScan(char separator = ';') : separator_(separator) {}
  void Feed(std::string_view text);
  bool QuoteOpen() const { return quoted_ && !after_quote_; }

 private:
  char separator_;
  bool quoted_ = false;
  bool after_quote_ = false;  // a quote inside a quoted field: its end, or the first of a doubled one
  bool field_start_ = true;
};

// RFC 4180 records separated by CR LF or LF; a last record without a line
// end counts. Nothing, with `error` set, for a quote inside an unquoted
// field, text after a closing quote, or a quote never closed.
std::optional<std::vector<std::vector<std::string>>> ParseCsv(std::string_view text, char separator = ';',
                                                              std::string* error = nullptr);

}  // namespace veld
