#pragma once
// The item texts: one UTF-8 source (items.txt) gives question.dat and
// answer.dat.
//
// Source form: '#' lines are comments, blank lines are skipped. Each picture
// starts with "picture N" (N = 1..24 in order), then its situation lines, each
// "> text" (a lone ">" is an empty situation line), then its nine answers,
// "LABEL: text", in the menu order E′ E e I′ I i M′ M m (E' is accepted for E′).
#include <string>
#include <string_view>

namespace veld {

struct BuiltItemFiles {
  std::string question_dat;  // CP866, CR LF: per picture its situation lines, then "!"
  std::string answer_dat;    // CP866, CR LF: 216 answer lines in factor order
};

constexpr std::size_t kMaxSituationChars = 19;
constexpr std::size_t kMaxAnswerChars = 60;

// Throws SourceError naming `source_name` and the line at fault.
BuiltItemFiles BuildItemFiles(const std::string& source_name, std::string_view utf8);

}  // namespace veld
