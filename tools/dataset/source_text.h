#pragma once
// Reading the UTF-8 data sources and turning their lines into the CP866
// lines of the shipped files, with the checks every line needs.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

// A fault in a source: the file, the 1-based line (0 for the file as a whole)
// and what is wrong. what() gives "file:line: message".
class SourceError : public std::runtime_error {
 public:
  SourceError(std::string file, int line, const std::string& message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

struct SourceLine {
  int number;        // 1-based line number in the source
  std::string text;  // UTF-8, without the line end and trailing blanks
};

// Splits a source into lines (LF or CR LF). A final line end does not start
// another line. Trailing blanks and tabs are dropped: they cannot be seen.
std::vector<SourceLine> SplitSourceLines(std::string_view content);

// The number of characters (code points) of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

// The CP866 form of one line of a shipped file. Refuses (SourceError at
// `line`) a text longer than max_chars characters, invalid UTF-8, control
// characters and characters that CP866 lacks; `what` names the line in the
// message ("answer E of picture 3").
std::string EncodeLine(const std::string& file, const SourceLine& line, std::string_view text, std::size_t max_chars,
                       const std::string& what);

// The bytes of a file; SourceError when it cannot be read.
std::string ReadSourceFile(const std::string& path);

// Writes a file whole, through a temporary file renamed into place, so that
// a failed build never leaves a half-written data file behind.
void WriteDataFile(const std::string& path, const std::string& bytes);

}  // namespace veld
