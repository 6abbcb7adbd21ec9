#include "source_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "atomic_write.h"
#include "platform/pc/cp866.h"

namespace veld {

namespace {

std::string Location(const std::string& file, int line) { return line > 0 ? file + ":" + std::to_string(line) : file; }

// Pads to four digits, so a tab shows as U+0009; longer codes keep all their digits.
std::string CodepointName(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

}  // namespace

// The base class is built first, so Location reads file before it is moved into the member.
SourceError::SourceError(std::string file, int line, const std::string& message)
    : std::runtime_error(Location(file, line) + ": " + message), file_(std::move(file)), line_(line) {}

std::vector<SourceLine> SplitSourceLines(std::string_view content) {
  std::vector<SourceLine> lines;
  int number = 0;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    // Taken before end is adjusted, so a last line without a line end still moves start to the end
    // and stops the loop.
    const std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
    if (end == std::string_view::npos) end = content.size();
    std::string_view text = content.substr(start, end - start);
    // The CR goes first because trailing blanks stand before it; only one is removed as part of
    // the line end.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    lines.push_back({++number, std::string(text)});
    start = next;
  }
  return lines;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < utf8.size(); ++count) NextCodepoint(utf8, pos);
  return count;
}

// Characters are checked before the length, so the count is taken on valid text only.
std::string EncodeLine(const std::string& file, const SourceLine& line, std::string_view text, std::size_t max_chars,
                       const std::string& what) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const char32_t cp = NextCodepoint(text, pos);
    // NextCodepoint reports a bad sequence as U+FFFD, which may also stand in the text itself.
    // Only the bytes consumed tell them apart, and a genuine one goes on to the CP866 test.
    if (cp == 0xFFFD && text.substr(at, pos - at) != "\xEF\xBF\xBD") {
      throw SourceError(file, line.number, what + ": invalid UTF-8");
    }
    // Tabs inside a line are refused here; only trailing ones were dropped.
    if (cp < 0x20 || cp == 0x7F) {
      throw SourceError(file, line.number, what + ": control character " + CodepointName(cp));
    }
    if (!Cp866FromCodepoint(cp)) {
      throw SourceError(file, line.number,
                        what + ": character " + CodepointName(cp) + " \"" + std::string(text.substr(at, pos - at)) +
                            "\" has no CP866 code");
    }
  }
  // Characters are compared, not bytes: 19 Cyrillic letters take 38 bytes in UTF-8 and still fit a
  // limit of 19.
  const std::size_t count = CharacterCount(text);
  if (count > max_chars) {
    throw SourceError(
        file, line.number,
        what + " has " + std::to_string(count) + " characters, at most " + std::to_string(max_chars) + " fit");
  }
  bool all_mapped = false;
  std::string cp866 = Cp866FromUtf8(text, &all_mapped);
  if (!all_mapped) throw SourceError(file, line.number, what + ": a character has no CP866 code");
  return cp866;
}

std::string ReadSourceFile(const std::string& path) {
  // Binary mode keeps CR and Ctrl-Z bytes as they are on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path, 0, "cannot be read");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file is no error: it sets a fail state on the output stream only and gives an empty
  // string.
  if (in.bad()) throw SourceError(path, 0, "cannot be read");
  return bytes.str();
}

void WriteDataFile(const std::string& path, const std::string& bytes) {
  std::string error;
  if (!WriteFileAtomically(path, bytes, &error)) throw SourceError(path, 0, error);
}

}  // namespace veld
