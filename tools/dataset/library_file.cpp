/*
 * Walks the source once, copying it to the output while a paragraph number, a count of text lines
 * and a closed flag track the place in the fixed sequence of headers. Each header first ends the
 * paragraph before it, whose length is checked then, and must match the expected header exactly.
 * LibraryHeaderNumber does not decide what is accepted; it only explains in the message how a
 * wrong header would be read.
 */
#include "library_file.h"

#include "source_text.h"

namespace veld {

namespace {

std::string HeaderText(int number) { return "! " + std::to_string(number); }

}  // namespace

int LibraryHeaderNumber(std::string_view line) {
  // Columns count from 1, and those past the end of the line read as blank.
  const auto column = [&](std::size_t n) { return n <= line.size() ? line[n - 1] : ' '; };
  std::string field(1, column(3));
  // "! 7" gives 7, "!  5" gives 5 through the leading blank, and "! 100" gives 10 because column 5
  // is not looked at.
  if (column(4) != ' ') field += column(4);
  std::size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  int value = 0;
  for (std::size_t i = start; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

std::string BuildLibraryFile(const std::string& file, std::string_view utf8) {
  std::string library;
  int number = 0;  // paragraph being read, 0 before the first header
  int header_line = 0;
  int text_lines = 0;
  bool closed = false;

  // Does nothing before the first header, when no paragraph is open.
  const auto finish_paragraph = [&]() {
    if (number == 0) return;
    if (text_lines < kMinParagraphLines || text_lines > kMaxParagraphLines) {
      throw SourceError(file, header_line,
                        "paragraph " + std::to_string(number) + " has " + std::to_string(text_lines) + " lines; " +
                            std::to_string(kMinParagraphLines) + " to " + std::to_string(kMaxParagraphLines) +
                            " are wanted");
    }
  };

  for (const SourceLine& line : SplitSourceLines(utf8)) {
    // Even a blank line after the closing header is refused; the line end of the header itself
    // starts no new line.
    if (closed) {
      throw SourceError(file, line.number,
                        "nothing may follow the closing header " + HeaderText(kLibraryClosingNumber));
    }
    if (!line.text.empty() && line.text[0] == '!') {
      finish_paragraph();
      // Paragraph 40 is followed by 99; otherwise the number rises by one, so a skipped or
      // repeated paragraph fails.
      const int expected = number == kLibraryParagraphCount ? kLibraryClosingNumber : number + 1;
      // The whole line must match, so "!  5" is refused although it reads as 5; the message then
      // adds no hint.
      if (line.text != HeaderText(expected)) {
        // For "!12" the number starts one column early, so only the 2 is read and the message says
        // paragraph 2.
        const int found = LibraryHeaderNumber(line.text);
        std::string message = "header \"" + HeaderText(expected) + "\" expected, found \"" + line.text + "\"";
        if (found == 0) {
          message += " (columns 3 and 4 hold no number)";
        } else if (found != expected) {
          message += " (the program reads it as paragraph " + std::to_string(found) + ")";
        }
        throw SourceError(file, line.number, message);
      }
      library += line.text + "\r\n";
      if (expected == kLibraryClosingNumber) {
        closed = true;
        continue;
      }
      number = expected;
      header_line = line.number;
      text_lines = 0;
      continue;
    }
    if (number == 0) {
      throw SourceError(file, line.number, "the library must begin with the header \"" + HeaderText(1) + "\"");
    }
    const std::string what = "paragraph " + std::to_string(number) + ", line " + std::to_string(text_lines + 1);
    // Blank lines are an error here, not skipped as in the item source.
    if (line.text.empty()) throw SourceError(file, line.number, what + " is empty");
    library += EncodeLine(file, line, line.text, kMaxLibraryLineChars, what) + "\r\n";
    ++text_lines;
  }

  // The last paragraph's length is checked first, then the absence is reported. An empty source
  // leaves number at 0 and so reports paragraph 1 as missing.
  if (!closed) {
    finish_paragraph();
    const std::string missing = number < kLibraryParagraphCount
                                    ? "paragraph " + std::to_string(number + 1) + " is missing"
                                    : "the closing header " + HeaderText(kLibraryClosingNumber) + " is missing";
    throw SourceError(file, 0, missing);
  }
  return library;
}

}  // namespace veld
