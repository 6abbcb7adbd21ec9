/*
 * Parses one line into questionnaire fields and a string of response codes. The line is split on a
 * single separator, the first five fields are converted to CP866 and checked, and the rest becomes
 * one string that is read either as a word of codes or as blank-separated factor names. Each stage
 * stops at its first fault and puts the reason in `error`, so a half-filled protocol is never
 * returned. `error` is not cleared on success: the returned optional alone tells the outcome.
 */
#include "protocol_line.h"

#include <array>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/cp866.h"

namespace veld {

namespace {

constexpr std::size_t kQuestionnaireFields = 5;
constexpr std::string_view kCodes = "tEesIiwMm";
constexpr std::array<const char*, 5> kFieldNames = {"фамилия", "год рождения", "образование", "пол", "дата"};

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The fields are views into `line`, which must outlive them. Empty fields are kept, "a;;b" giving
// three and a trailing separator adding one, because the caller tells the layouts apart by their
// count.
std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(Trimmed(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// The questionnaire answer as the program would have read it: CP866,
// printable, at most as long as its line input takes.
std::optional<TextLine> QuestionnaireText(std::string_view utf8, const char* what, std::string& error) {
  bool all_mapped = true;
  TextLine text = Cp866FromUtf8(utf8, &all_mapped);
  if (!all_mapped) {
    error = std::string(what) + ": «" + std::string(utf8) + "» — знаки, которых нет в CP866";
    return std::nullopt;
  }
  // Runs on the converted bytes, so values of 128 and above are CP866 characters and pass.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      error = std::string(what) + ": управляющий знак";
      return std::nullopt;
    }
  }
  // Measured after conversion, where a Cyrillic letter is one byte instead of the two it takes in
  // UTF-8.
  if (text.size() > kReadLineCapacity) {
    error = std::string(what) + ": " + std::to_string(text.size()) + " знаков, в анкету входит не больше " +
            std::to_string(kReadLineCapacity);
    return std::nullopt;
  }
  return text;
}

}  // namespace

ResponseCode CodeOfFactor(std::string_view name) {
  // The letter: Latin or Cyrillic, case as in the factor.
  static constexpr std::array<std::pair<std::string_view, char>, 12> kLetters = {{
      {"E", 'E'},
      {"e", 'e'},
      {"I", 'I'},
      {"i", 'i'},
      {"M", 'M'},
      {"m", 'm'},
      {"Е", 'E'},
      {"е", 'e'},
      {"И", 'I'},
      {"и", 'i'},
      {"М", 'M'},
      {"м", 'm'},
  }};
  for (const auto& [spelling, letter] : kLetters) {
    if (name.substr(0, spelling.size()) != spelling) continue;
    const std::string_view prime = name.substr(spelling.size());
    const bool primed = prime == "'" || prime == "′" || prime == "\"";
    // The rest must be exactly one prime mark or nothing, so "EE" or a whole word of codes gives
    // 0; ParseAnswers relies on that to recognise a word.
    if (!prime.empty() && !primed) return 0;
    // Only the capitals have a primed form: "e'" is no factor.
    if (primed && (letter == 'e' || letter == 'i' || letter == 'm')) return 0;
    switch (letter) {
      case 'E': return primed ? 't' : 'E';
      case 'I': return primed ? 's' : 'I';
      case 'M': return primed ? 'w' : 'M';
      default: return static_cast<ResponseCode>(letter);
    }
  }
  return 0;
}

std::optional<std::string> ParseAnswers(std::string_view field, std::string& error) {
  field = Trimmed(field);
  std::string codes;
  // A lone factor name such as "E'" goes to the other branch, where it counts as one answer and
  // fails on the total instead of on its prime mark. An empty field comes here, adds no codes and
  // fails on the total as well.
  if (field.find_first_of(" \t") == std::string_view::npos && CodeOfFactor(field) == 0) {
    // One word of the program's codes.
    for (const char code : field) {
      if (kCodes.find(code) == std::string_view::npos) {
        error = "ответ " + std::to_string(codes.size() + 1) + ": «" + std::string(1, code) +
                "» — не код (t E e s I i w M m); или пишите факторы через пробел";
        return std::nullopt;
      }
      codes.push_back(code);
    }
  } else {
    std::size_t position = 0;
    while (position < field.size()) {
      const std::size_t start = field.find_first_not_of(" \t", position);
      if (start == std::string_view::npos) break;
      // With no blank after the last name the search gives npos, the largest value, and min turns
      // it into the field's end.
      const std::size_t end = std::min(field.find_first_of(" \t", start), field.size());
      const std::string_view name = field.substr(start, end - start);
      const ResponseCode code = CodeOfFactor(name);
      if (code == 0) {
        error = "ответ " + std::to_string(codes.size() + 1) + ": «" + std::string(name) +
                "» — не фактор (E' E e I' I i M' M m) и не слово из кодов tEesIiwMm";
        return std::nullopt;
      }
      codes.push_back(static_cast<char>(code));
      position = end;
    }
  }
  // Both notations meet here, so too few and too many answers are refused alike.
  if (codes.size() != static_cast<std::size_t>(kPictureCount)) {
    error = std::to_string(codes.size()) + " ответов, нужно 24";
    return std::nullopt;
  }
  return codes;
}

std::optional<PaperProtocol> ParseProtocolLine(std::string_view line, std::string& error) {
  // One semicolon anywhere decides for the whole line; tabs are then ordinary blanks, trimmed at
  // field edges or separating factor names.
  const char separator = line.find(';') != std::string_view::npos ? ';' : '\t';
  std::vector<std::string_view> fields = Split(line, separator);
  std::string answers;
  if (fields.size() == kQuestionnaireFields + 1) {
    answers = std::string(fields.back());
  } else if (fields.size() == kQuestionnaireFields + static_cast<std::size_t>(kPictureCount)) {
    // Joined with blanks to reuse the factor-name branch. An empty answer field leaves no name
    // behind, so it shows up as 23 answers.
    for (std::size_t i = kQuestionnaireFields; i < fields.size(); ++i) answers += std::string(fields[i]) + " ";
  } else {
    error = std::to_string(fields.size()) +
            " полей, нужно 6 (фамилия, год рождения, образование, пол, дата, "
            "ответы) или 29 (по полю на ответ)";
    return std::nullopt;
  }

  PaperProtocol protocol;
  // Same order as kFieldNames and the columns of the line, since one index serves all three.
  TextLine* targets[] = {&protocol.subject.Name, &protocol.subject.YearOfBirth, &protocol.subject.Education,
                         &protocol.subject.Sex, &protocol.subject.Date};
  for (std::size_t i = 0; i < kQuestionnaireFields; ++i) {
    const auto text = QuestionnaireText(fields[i], kFieldNames[i], error);
    if (!text) return std::nullopt;
    *targets[i] = *text;
  }
  const auto codes = ParseAnswers(answers, error);
  if (!codes) return std::nullopt;
  protocol.codes = *codes;
  return protocol;
}

}  // namespace veld
