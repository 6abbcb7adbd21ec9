// interpre.doc: the paragraph headers as the report writer reads them.
#include <map>

#include "check_text.h"
#include "dataset_check.h"
#include "output/library_line.h"

namespace veld {

namespace {

constexpr const char* kLibraryFile = "interpre.doc";
// Both bounds are inclusive. They limit the reports on empty and missing paragraphs; headers
// outside the range are still checked for order and repeats.
constexpr int kLowestChosen = 1;  // the rules choose paragraphs 1..40
constexpr int kHighestChosen = 40;

// One header line and the count of text lines up to the next header. A number of 0 is treated
// below as a header without a number.
struct Paragraph {
  int number = 0;
  int header_line = 0;
  std::string header;
  int text_lines = 0;  // lines with any text
};

// A plain range test, so a Cyrillic byte, negative where char is signed, just gives false;
// std::isdigit would be undefined for it.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "!12" and the like: the number written from column 2, where the program
// does not look.
bool CheckHeaderColumns(const std::string& file, const Paragraph& paragraph, Findings& findings) {
  const std::string& header = paragraph.header;
  // The size test comes first because header[1], column 2, does not exist in a bare "!".
  if (header.size() < 2 || !IsDigit(header[1])) return false;
  // The suggested header reuses the misplaced digits: in "!12 x" the search stops at index 3, and
  // 3 - 1 gives the two characters "12". If digits run to the end, the count becomes huge and
  // substr stops at the end of the string.
  findings.push_back(
      {file, paragraph.header_line, Effect::Report,
       "заголовок «" + header + "»: номер читается из столбцов 3 и 4, и программа видит здесь " +
           (paragraph.number == 0 ? std::string("не номер") : "номер " + std::to_string(paragraph.number)) +
           "; пишите «! " + header.substr(1, header.find_first_not_of("0123456789", 1) - 1) + "»"});
  return true;
}

}  // namespace

// Works in two passes: the first turns the lines into paragraphs, the second judges numbers and
// order. The second needs the whole list, since the last header is judged by other rules than the
// rest.
void CheckLibraryFile(Findings& findings) {
  DataText text = OpenDataText(kLibraryFile, findings);
  CheckTextBytes(text, Effect::Report, findings);
  // CheckTextBytes has to run before this test, because it is what sets skip_line_checks.
  if (!text.readable || text.skip_line_checks) return;

  std::vector<Paragraph> paragraphs;
  bool first = true;
  std::vector<int> long_lines;
  while (!TextEof(text.file)) {
    const DataLine line = ReadDataLine(text);
    if (line.length > kTextLineCapacity) long_lines.push_back(line.line);
    // The first line counts as a header whatever it holds.
    if (first || IsHeaderLine(line.text)) {
      if (first && !IsHeaderLine(line.text)) {
        findings.push_back({text.name, line.line, Effect::Report,
                            "первая строка не заголовок «!»: программа всё равно берёт её за заголовок, "
                            "и строки до первого настоящего заголовка в отчёт не попадут"});
      }
      paragraphs.push_back({ParagraphNumber(line.text), line.line, line.text, 0});
      first = false;
      continue;
    }
    // back() is valid here because the first line read has already pushed a paragraph, header or
    // not.
    if (!line.text.empty()) ++paragraphs.back().text_lines;
  }
  if (paragraphs.empty()) {
    findings.push_back({text.name, 0, Effect::Report, "файл пуст: в отчёте не будет ни одного абзаца"});
    return;
  }
  if (!long_lines.empty()) {
    findings.push_back({text.name, long_lines.front(), Effect::Report,
                        "строки длиннее 255 знаков (" + LineList(long_lines) +
                            "): программа берёт первые 255, остальное в отчёт не попадёт"});
  }

  std::map<int, int> first_line_of;  // paragraph number -> its header's line
  int previous = 0;
  // The loop compares addresses with this reference, so the vector must not change from here on
  // and the loop must not copy its elements.
  const Paragraph& last = paragraphs.back();
  for (const Paragraph& paragraph : paragraphs) {
    const bool misnumbered = CheckHeaderColumns(text.name, paragraph, findings);
    // An empty last paragraph counts as the closing header, which only marks the end of the text
    // before it.
    const bool closing = &paragraph == &last && paragraph.text_lines == 0;
    if (paragraph.number == 0) {
      // Silent if the misplaced number was just reported, if no text would be lost, or if this is
      // the first paragraph.
      if (!misnumbered && paragraph.text_lines > 0 && &paragraph != &paragraphs.front()) {
        findings.push_back({text.name, paragraph.header_line, Effect::Report,
                            "в заголовке «" + paragraph.header +
                                "» нет номера в столбцах 3 и 4: этот абзац никогда не попадёт в отчёт"});
      }
      continue;
    }
    // Leaving before the emplace keeps the closing number out of both the map and `previous`, so
    // the final test compares it with the other paragraphs alone.
    if (closing) break;
    // emplace leaves an existing entry alone, so `seen` gives the line of the first header with
    // this number, even after several repeats.
    const auto [seen, inserted] = first_line_of.emplace(paragraph.number, paragraph.header_line);
    if (!inserted) {
      findings.push_back({text.name, paragraph.header_line, Effect::Report,
                          "абзац " + std::to_string(paragraph.number) + " уже был в строке " +
                              std::to_string(seen->second) +
                              ": в отчёт попадёт тот, на который раньше наткнётся поиск"});
    } else if (paragraph.number < previous) {
      findings.push_back({text.name, paragraph.header_line, Effect::Form,
                          "абзац " + std::to_string(paragraph.number) + " стоит после абзаца " +
                              std::to_string(previous) +
                              ": номера должны расти; программа найдёт его, перечитав файл с начала"});
    }
    // Keeps the highest number so far, not the last one: in the order 1, 5, 3, 4 both 3 and 4 are
    // reported as standing after 5.
    previous = std::max(previous, static_cast<int>(paragraph.number));
    if (paragraph.text_lines == 0 && paragraph.number >= kLowestChosen && paragraph.number <= kHighestChosen) {
      findings.push_back(
          {text.name, paragraph.header_line, Effect::Report,
           "абзац " + std::to_string(paragraph.number) + " пуст: в отчёте на его месте ничего не будет"});
    }
  }

  std::vector<int> missing;
  for (int number = kLowestChosen; number <= kHighestChosen; ++number) {
    // A number carried only by the closing header counts as missing, since it was never put in the
    // map.
    if (!first_line_of.count(number)) missing.push_back(number);
  }
  if (!missing.empty()) {
    findings.push_back({text.name, 0, Effect::Report,
                        "нет абзацев с номерами " + LineList(missing) +
                            " (правила выбирают номера 1–40): когда их выберут, в отчёте ничего не будет"});
  }
  if (last.text_lines > 0) {
    // Reached only when the last header has no text. Equality fails too: after paragraph 40 a
    // closing "! 40" is reported, "! 41" is not. A closing header without a number has 0 and is
    // reported as well.
    findings.push_back({text.name, last.header_line, Effect::Form,
                        "после последнего абзаца нет закрывающего заголовка с номером больше всех (например «! 99»)"});
  } else if (last.number <= previous) {
    findings.push_back(
        {text.name, last.header_line, Effect::Form,
         "закрывающий заголовок «" + last.header + "»: его номер должен быть больше всех номеров абзацев"});
  }
}

}  // namespace veld
