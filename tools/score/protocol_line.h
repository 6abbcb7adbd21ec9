#pragma once
// A paper protocol: one subject a line, ';'- or tab-separated: name, year of
// birth, education, sex, date, then the 24 answers, either as one word of
// the program's codes (tEesIiwMm…) or as 24 factor names separated by
// blanks (E' E e I' I i M' M m; also Е И М in Cyrillic and ′ or " for the
// prime), or as 24 fields of one factor name each.
#include <optional>
#include <string>
#include <string_view>

#include "model/run_state.h"

namespace veld {

struct PaperProtocol {
  SubjectData subject;  // CP866, as the questionnaire would hold it
  std::string codes;    // the 24 response codes in item order
};

// The protocol of one line (UTF-8, without its line end), or nothing with
// `error` saying what is wrong, in Russian.
std::optional<PaperProtocol> ParseProtocolLine(std::string_view line, std::string& error);

// The response code of a factor name as above; 0 for none.
ResponseCode CodeOfFactor(std::string_view name);

// The 24 codes of an answers field (a word of codes or 24 factor names), or
// nothing with `error` set.
std::optional<std::string> ParseAnswers(std::string_view field, std::string& error);

}  // namespace veld
