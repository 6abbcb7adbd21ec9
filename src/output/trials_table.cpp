/*
 * Builds item rows from the parallel vectors of a SubjectResult, where index k stands for item k +
 * 1. The column definitions and the row initialiser in TrialsRows are tied by order alone: nothing
 * compares their lengths, so a column added, dropped or moved in one must be changed in the other
 * too. The GCR key is consulted for each item, both for its list of factors and for the match.
 */
#include "output/trials_table.h"

#include "platform/services/wall_clock.h"
#include "scoring/conformity_key.h"

namespace veld {

namespace {

// The names also form the header that an existing trials.csv is checked against before it is
// appended to, so a change here affects tables already on disk.
const std::vector<ColumnDefinition> kTrialsColumns = {
    {"run_id", "идентификатор запуска программы", "run id", "text", "", "32 hex digits", ""},
    {"subject", "номер испытуемого в запуске", "subject number within the run", "integer", "", "1, 2, ...", ""},
    {"item", "номер ситуации (картинки)", "item (picture) number", "integer", "", "1..24", ""},
    {"shown_at", "когда экран ситуации впервые показан", "when the item's complete screen was first shown", "datetime",
     "ms", "", "empty when the answer was taken before any frame showed the screen (keys typed ahead)"},
    {"answered_at", "когда пришло подтверждающее нажатие Enter", "when the confirming Enter arrived", "datetime", "ms",
     "", ""},
    {"rt_ms", "время ответа", "response time", "integer", "ms", "0 ..",
     "arrival of the confirming Enter minus shown_at; 0 when the Enter came before the screen was shown"},
    {"position", "выбранная строка меню ответов", "answer menu line chosen", "integer", "", "1..9", ""},
    {"factor", "фактор выбранного ответа", "factor of the answer chosen", "code", "", "E' E e I' I i M' M m",
     "position 1..9 gives E' E e I' I i M' M m"},
    {"moves", "нажатия клавиш курсора, сдвинувшие выделение", "cursor keys that moved the highlight", "integer",
     "count", "0 ..", "Up, Down (and capital P, H, which the menu takes as Down, Up)"},
    {"keys_ahead", "клавиши, нажатые до показа экрана ситуации", "keys typed before the item's screen was shown",
     "integer", "count", "0 ..",
     "keys the menu took that arrived before the first frame showing the item; > 0 marks an answer typed ahead"},
    {"gcr_key", "ответы ключа GCR для ситуации", "the GCR key's factors for the item", "text", "",
     "factors separated by blanks; empty when the item is not in the key", ""},
    {"gcr_match", "совпадение с ключом GCR", "answer agrees with the GCR key", "code", "", "1, 0; empty without key",
     "1 when factor is one of gcr_key"},
};

}  // namespace

const std::vector<ColumnDefinition>& TrialsColumnDefinitions() { return kTrialsColumns; }

const std::vector<std::string>& TrialsColumns() {
  // Built on the first call and kept, so the returned reference stays valid between calls.
  static const std::vector<std::string> columns = ColumnNames(kTrialsColumns);
  return columns;
}

std::string GcrKeyFactors(int picture) {
  const ConformityEntry* entry = ConformityEntryOf(picture);
  if (!entry) return "";
  std::string factors;
  for (const char code : entry->scoring_codes) {
    if (!factors.empty()) factors.push_back(' ');
    factors += FactorName(static_cast<ResponseCode>(code));
  }
  return factors;
}

std::vector<std::vector<std::string>> TrialsRows(const SubjectResult& subject) {
  std::vector<std::vector<std::string>> rows;
  // The shorter vector decides: 10 answers with 9 trials give 9 rows, and 24 answers without
  // trials give none.
  const std::size_t items = std::min(subject.protocol.size(), subject.trials.size());
  for (std::size_t k = 0; k < items; ++k) {
    const int picture = static_cast<int>(k) + 1;
    const auto code = static_cast<ResponseCode>(subject.protocol[k]);
    const ItemTrial& trial = subject.trials[k];
    // A list of times that is too short and an entry without a value both leave rt_ms empty; a
    // measured 0 is still written as 0.
    const bool timed = k < subject.response_times_ms.size() && subject.response_times_ms[k];
    // Stays 0 when no menu line carries the code, and the field is then left empty. A code found
    // at index 2 gives position 3.
    int position = 0;
    for (std::size_t p = 0; p < kResponseCodes.size(); ++p) {
      if (kResponseCodes[p] == code) position = static_cast<int>(p) + 1;
    }
    // A null entry leaves gcr_match empty, which keeps an item outside the key apart from a
    // disagreement, written as 0.
    const ConformityEntry* key = ConformityEntryOf(picture);
    rows.push_back({
        subject.run_id,
        std::to_string(subject.subject_number),
        std::to_string(picture),
        trial.shown ? FormatIso8601Ms(*trial.shown) : "",
        FormatIso8601Ms(trial.answered),
        timed ? std::to_string(*subject.response_times_ms[k]) : "",
        position ? std::to_string(position) : "",
        std::string(FactorName(code)),
        std::to_string(trial.moves),
        std::to_string(trial.keys_ahead),
        GcrKeyFactors(picture),
        key ? (AgreesWithGroup(*key, code) ? "1" : "0") : "",
    });
  }
  return rows;
}

}  // namespace veld
