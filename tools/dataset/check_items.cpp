// question.dat and answer.dat, read picture by picture as the item screen
// reads them.
#include <array>

#include "check_text.h"
#include "dataset_check.h"
#include "item_files.h"
#include "items/item.h"

namespace veld {

namespace {

constexpr const char* kQuestionFile = "question.dat";
constexpr const char* kAnswerFile = "answer.dat";

std::string Picture(int n) { return "картинка " + std::to_string(n); }

// Gives one finding at most: beyond kTextLineCapacity characters are lost on reading, so that is
// tested before the smaller matter of passing `max_chars`. `consequence` is used only in the
// second case, where the line is read whole.
void CheckLength(const DataText& text, const DataLine& line, std::size_t max_chars, const std::string& what,
                 const std::string& consequence, Findings& findings) {
  if (line.length > kTextLineCapacity) {
    findings.push_back(
        {text.name, line.line, Effect::Subject,
         what + ": " + std::to_string(line.length) + " знаков; программа читает не больше 255, остальное пропадает"});
  } else if (line.length > max_chars) {
    findings.push_back({text.name, line.line, Effect::Subject,
                        what + ": " + std::to_string(line.length) + " знаков, помещается " + std::to_string(max_chars) +
                            "; " + consequence});
  }
}

// Which pictures get too few answers when answer.dat ends at `position` of
// `picture`.
std::string ShortPictures(int picture, int position) {
  // `position` is the number of answers the picture did get. Picture 5 with 4 gives "у картинки 5
  // только 4 из 9, у картинок с 6 по 24 ответов нет"; with 0 the text starts at picture 5 itself.
  // Picture 24 returns early, as none follows it.
  std::string text;
  if (position > 0) {
    text = "у картинки " + std::to_string(picture) + " только " + std::to_string(position) + " из 9";
    if (picture == kPictureCount) return text;
    text += ", ";
    ++picture;
  }
  if (picture == kPictureCount) return text + "у картинки 24 ответов нет";
  return text + "у картинок с " + std::to_string(picture) + " по 24 ответов нет";
}

// Lines the program never reads: harmless when empty, a sign of a shifted
// file when not.
void CheckUnreadRest(DataText& text, const std::string& after, Findings& findings) {
  // Goes on from where the caller stopped, so it must run after the last line the program would
  // read. All non-empty lines go into one finding, placed at the first of them.
  std::vector<int> unread;
  while (!TextEof(text.file)) {
    const DataLine line = ReadDataLine(text);
    if (!line.text.empty()) unread.push_back(line.line);
  }
  if (!unread.empty()) {
    findings.push_back({text.name, unread.front(), Effect::Form,
                        "строки после " + after + " программа не читает (непустые: " + LineList(unread) +
                            "); если это тексты картинок, где-то выше лишняя или недостающая строка"});
  }
}

void CheckQuestions(Findings& findings) {
  DataText text = OpenDataText(kQuestionFile, findings);
  CheckTextBytes(text, Effect::Subject, findings);
  if (!text.readable || text.skip_line_checks) return;

  for (int picture = 1; picture <= kPictureCount; ++picture) {
    int situation_lines = 0;
    int first_line = 0;
    for (;;) {
      const DataLine line = ReadDataLine(text);
      if (line.at_end) {
        // The reading ends the situation text at the end of the file.
        const int first_without = picture + (situation_lines > 0 ? 1 : 0);
        if (first_without > kPictureCount) {
          findings.push_back({text.name, 0, Effect::Form, "после текста картинки 24 нет строки «!»"});
        } else {
          findings.push_back(
              {text.name, 0, Effect::Subject,
               "файл кончился, не дойдя до строки «!» картинки " + std::to_string(picture) + ": " +
                   (first_without == kPictureCount ? std::string("у картинки 24")
                                                   : "у картинок с " + std::to_string(first_without) + " по 24") +
                   " не будет текста ситуации"});
        }
        return;
      }
      if (IsSituationTerminator(line.text)) break;
      ++situation_lines;
      if (situation_lines == 1) first_line = line.line;
      const std::string what = Picture(picture) + ", строка ситуации " + std::to_string(situation_lines);
      // Skips the length check and the stray "!" check as well, since a line past the ninth is not
      // shown.
      if (situation_lines > kItemLines) continue;  // counted below, once for the picture
      CheckLength(text, line, kMaxSituationChars, what, "она заходит в столбец ответов", findings);
      // This line has passed the terminator test above, so a "!" after leading blanks does not end
      // the picture, and the lines that follow are still counted to it.
      const std::size_t first = line.text.find_first_not_of(' ');
      if (first != std::string::npos && first > 0 && line.text[first] == '!') {
        findings.push_back({text.name, line.line, Effect::Subject,
                            what + " начинается с пробела и «!»: это строка текста, а не конец картинки "
                                   "(«!» должен стоять в первом столбце)"});
      }
    }
    // Judged only when "!" is reached and the total is known; the finding points at the picture's
    // first line.
    if (situation_lines > kItemLines) {
      findings.push_back({text.name, first_line, Effect::Subject,
                          Picture(picture) + ": " + std::to_string(situation_lines) +
                              " строк ситуации, на экране помещается 9; строки после 9-й не видны"});
    }
  }
  CheckUnreadRest(text, "24-й строки «!»", findings);
}

void CheckAnswers(Findings& findings) {
  DataText text = OpenDataText(kAnswerFile, findings);
  CheckTextBytes(text, Effect::Subject, findings);
  if (!text.readable || text.skip_line_checks) return;

  constexpr int kAnswerLines = kPictureCount * kItemLines;
  std::vector<int> empty_answers;
  for (int index = 0; index < kAnswerLines; ++index) {
    // Nothing in answer.dat separates the pictures, so its place alone assigns a line: index 40,
    // the 41st line, is picture 40 / 9 + 1 = 5 and position 40 % 9 = 4, its fifth answer. If the
    // file ends there, `position` is also the number of answers picture 5 did get.
    const int picture = index / kItemLines + 1;
    const int position = index % kItemLines;
    const DataLine line = ReadDataLine(text);
    if (line.at_end) {
      findings.push_back({text.name, 0, Effect::Subject,
                          "в файле " + std::to_string(index) +
                              " строк ответов из 216 (по 9 на картинку): " + ShortPictures(picture, position) +
                              ". Если ответа недостаёт в середине, все следующие сдвинуты: "
                              "позиция ответа в меню задаёт его фактор, и результаты будут неверны"});
      return;
    }
    const std::string what = Picture(picture) + ", ответ " + std::to_string(position + 1) + " (" +
                             kFactorNamesShown[static_cast<std::size_t>(position)] + ")";
    // An empty line still takes up a menu position, so the count goes on. The lines are gathered
    // for a single finding, because blank separators between pictures would otherwise bring one
    // each.
    if (line.text.empty()) empty_answers.push_back(line.line);
    CheckLength(text, line, kMaxAnswerChars, what, "конец строки за краем экрана не виден", findings);
  }
  if (!empty_answers.empty()) {
    findings.push_back({text.name, empty_answers.front(), Effect::Subject,
                        "пустые строки ответов (" + LineList(empty_answers) +
                            "): в меню будет пустая позиция; если это разделители картинок, ответы сдвинуты"});
  }
  CheckUnreadRest(text, "216-й", findings);
}

}  // namespace

// Either check may stop early at a broken file; the other still runs, so one call reports on both.
void CheckItemFiles(Findings& findings) {
  CheckQuestions(findings);
  CheckAnswers(findings);
}

}  // namespace veld
