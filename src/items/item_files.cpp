#include "items/item_files.h"

namespace veld {

namespace {
// A line the picture does not supply: shows nothing.
const TextLine kBlankSituation(11, ' ');
}  // namespace

bool IsSituationTerminator(const TextLine& line) { return !line.empty() && line[0] == '!'; }

void OpenItemFiles(ItemFiles& files) {
  TextAssign(files.answers, "answer.dat");
  TextAssign(files.questions, "question.dat");
  TextReset(files.answers);
  TextReset(files.questions);
}

void CloseItemFiles(ItemFiles& files) {
  TextClose(files.answers);
  TextClose(files.questions);
}

// Lines beyond the ninth are dropped, but still read, so that the next
// picture starts at its own first line. A file that ends before the
// terminator ends the situation text there.
std::uint8_t ReadSituationLines(TextFile& questions, ItemText& item) {
  std::uint8_t count = 0;
  for (;;) {
    const bool at_end = TextEof(questions);
    const TextLine line = TextReadLine(questions);
    if (at_end || IsSituationTerminator(line)) break;
    if (count < kItemLines) {
      ++count;
      item.SituationLines[count] = line;
    }
  }
  return count;
}

void ReadItemText(ItemFiles& files, ItemText& item) {
  for (std::size_t line = 1; line <= kItemLines; ++line) item.SituationLines[line] = kBlankSituation;
  for (std::size_t line = 1; line <= kItemLines; ++line) item.AnswerLines[line] = TextReadLine(files.answers);
  ReadSituationLines(files.questions, item);
}

}  // namespace veld
