/*
 * Sorts each source line into a picture header, a situation line or an answer and appends it to
 * the last picture in one list, the only state the pass carries. A picture stays open until the
 * next header or the end of the source, and its nine answers are counted at that moment. The two
 * output texts are joined only after the whole source has passed, so a fault, thrown as
 * SourceError, leaves no partial result. Every text line goes through EncodeLine before it is
 * stored, so the final step only adds line ends and the "!" marks.
 */
#include "item_files.h"

#include <array>
#include <vector>

#include "model/protocol.h"
#include "source_text.h"

namespace veld {

namespace {

struct AnswerLabel {
  const char* name;   // as written in the source and in messages
  const char* alias;  // an ASCII spelling of the same label
};

// Menu positions 1..9 fix the response codes t E e s I i w M m.
constexpr std::array<AnswerLabel, kItemLines> kAnswerLabels = [] {
  // Both spellings are taken from the same index, so a label's place in this table is also its
  // place among the answers.
  std::array<AnswerLabel, kItemLines> labels{};
  for (std::size_t f = 0; f < labels.size(); ++f) labels[f] = {kFactorNamesShown[f], kFactorNames[f]};
  return labels;
}();

// The header line is kept because a missing answer is noticed only later, at the next header or
// the end, and is then reported at the picture it belongs to.
struct Picture {
  int number = 0;
  int header_line = 0;
  std::vector<std::string> situation;  // CP866
  std::vector<std::string> answers;    // CP866
};

std::string Crlf(const std::string& line) { return line + "\r\n"; }

// Returns false, leaving number untouched, for anything but "picture " and one or two digits; the
// caller then tries the line as another kind. "picture 7" and "picture 07" both give 7, and the
// two-digit limit keeps stoi within range.
bool ParsePictureHeader(const std::string& text, int& number) {
  constexpr std::string_view kWord = "picture ";
  if (text.rfind(kWord, 0) != 0) return false;
  const std::string digits = text.substr(kWord.size());
  if (digits.empty() || digits.size() > 2) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  number = std::stoi(digits);
  return true;
}

// Counts answers only: a picture without situation lines passes.
void CheckComplete(const std::string& file, const Picture& picture) {
  if (picture.answers.size() != kAnswerLabels.size()) {
    throw SourceError(file, picture.header_line,
                      "picture " + std::to_string(picture.number) + " has " + std::to_string(picture.answers.size()) +
                          " answers; exactly nine are needed (E′ E e I′ I i M′ M m)");
  }
}

}  // namespace

BuiltItemFiles BuildItemFiles(const std::string& file, std::string_view utf8) {
  std::vector<Picture> pictures;
  for (const SourceLine& line : SplitSourceLines(utf8)) {
    const std::string& text = line.text;
    // A line of blanks alone arrives here empty, since SplitSourceLines drops trailing blanks. "#"
    // marks a comment only as the first character.
    if (text.empty() || text[0] == '#') continue;

    int number = 0;
    if (ParsePictureHeader(text, number)) {
      // The open picture is checked before the new header's own number, so the earlier fault is
      // the one reported.
      if (!pictures.empty()) CheckComplete(file, pictures.back());
      // With three pictures held, only "picture 4" is accepted, which rules out gaps, repeats and
      // a source that starts elsewhere.
      const int expected = static_cast<int>(pictures.size()) + 1;
      if (number != expected) {
        throw SourceError(
            file, line.number,
            "picture " + std::to_string(expected) + " expected here, found picture " + std::to_string(number));
      }
      // Reached only with the number in sequence, so it stops the first header past a full set.
      if (number > kPictureCount) {
        throw SourceError(file, line.number, "only " + std::to_string(kPictureCount) + " pictures are possible");
      }
      pictures.push_back({number, line.number, {}, {}});
      continue;
    }
    if (pictures.empty()) {
      throw SourceError(file, line.number, "\"picture 1\" expected before any text");
    }
    Picture& picture = pictures.back();
    const std::string where = "picture " + std::to_string(picture.number);

    if (text[0] == '>') {
      if (text.size() > 1 && text[1] != ' ') {
        throw SourceError(file, line.number, "a situation line is \"> text\", with a blank after \">\"");
      }
      // A lone ">" gives an empty text, which is still stored and becomes an empty line in
      // question.dat.
      const std::string situation = text.size() > 2 ? text.substr(2) : "";
      if (!picture.answers.empty()) {
        throw SourceError(file, line.number, where + ": situation line after the answers");
      }
      // Tested before the line is added, so the tenth is refused.
      if (static_cast<int>(picture.situation.size()) == kItemLines) {
        throw SourceError(file, line.number,
                          where + " has more than " + std::to_string(kItemLines) + " situation lines");
      }
      if (!situation.empty() && situation[0] == '!') {
        // The program takes such a line for the end of the situation text.
        throw SourceError(file, line.number, where + ": a situation line must not begin with \"!\"");
      }
      const std::string what = where + ", situation line " + std::to_string(picture.situation.size() + 1);
      picture.situation.push_back(EncodeLine(file, line, situation, kMaxSituationChars, what));
      continue;
    }

    // The first colon with a blank after it ends the label; later ones belong to the answer. A
    // label with nothing after it has lost its blank by now and is refused here too.
    const std::size_t colon = text.find(": ");
    if (colon == std::string::npos) {
      throw SourceError(file, line.number, "\"picture N\", \"> situation\" or \"LABEL: answer\" expected");
    }
    const std::string label = text.substr(0, colon);
    const std::size_t position = picture.answers.size();
    if (position == kAnswerLabels.size()) {
      throw SourceError(file, line.number, where + " has more than nine answers");
    }
    // The label is compared with the one due at this position, not looked up, because answer.dat
    // carries no labels and order alone identifies an answer. After E′, a line "e: text" is
    // refused since E is due second.
    const AnswerLabel& expected = kAnswerLabels[position];
    if (label != expected.name && label != expected.alias) {
      throw SourceError(file, line.number,
                        where + ": answer " + expected.name + " (menu position " + std::to_string(position + 1) +
                            ") expected, found \"" + label + "\"");
    }
    const std::string answer = text.substr(colon + 2);
    const std::string what = where + ", answer " + expected.name;
    if (answer.empty()) throw SourceError(file, line.number, what + " is empty");
    picture.answers.push_back(EncodeLine(file, line, answer, kMaxAnswerChars, what));
  }

  // The last picture has no following header to trigger its check.
  if (!pictures.empty()) CheckComplete(file, pictures.back());
  if (static_cast<int>(pictures.size()) != kPictureCount) {
    throw SourceError(file, 0,
                      std::to_string(pictures.size()) + " pictures; " + std::to_string(kPictureCount) + " are needed");
  }

  BuiltItemFiles files;
  for (const Picture& picture : pictures) {
    for (const std::string& line : picture.situation) files.question_dat += Crlf(line);
    files.question_dat += Crlf("!");
    for (const std::string& line : picture.answers) files.answer_dat += Crlf(line);
  }
  return files;
}

}  // namespace veld
