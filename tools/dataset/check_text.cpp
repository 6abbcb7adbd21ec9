/*
 * Holds a data text in two forms, the file layer's open TextFile and the raw bytes, so that what
 * the program reads can be tied to editor line numbers. OpenDataText fills both and has to come
 * first. CheckTextBytes then judges the bytes before the first Ctrl-Z and may set
 * skip_line_checks, which a caller should test before reading lines. ReadDataLine moves the
 * TextFile and read_offset together, so reading the TextFile directly in between would make the
 * reported line numbers wrong.
 */
#include "check_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace veld {

namespace {

constexpr char kTextEnd = 0x1A;

// Tests that the top two bits are 10, that is 0x80..0xBF.
bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Valid UTF-8 with at least one multi-byte sequence: a modern editor's file.
bool LooksLikeUtf8(std::string_view bytes) {
  bool multibyte = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    // The lead byte gives the length: 0xD0 0x9F is one two-byte letter. 0xC0 and 0xC1 are left out
    // because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0x80) {
      // A continuation byte with no lead before it, or a byte that UTF-8 does not use.
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!IsContinuationByte(static_cast<unsigned char>(bytes[i + k]))) return false;
    }
    multibyte = multibyte || length > 1;
    i += length;
  }
  // Pure ASCII gives false: it reads the same in CP866, so there is nothing to report.
  return multibyte;
}

// CP866 keeps 0xB0..0xDF for box drawing, where Windows-1251 has its
// capital letters: such bytes in a text are almost always a wrong code page.
bool IsBoxDrawing(unsigned char byte) { return byte >= 0xB0 && byte <= 0xDF; }

}  // namespace

int DataText::LineAt(std::size_t offset) const {
  const auto after = std::upper_bound(line_starts.begin(), line_starts.end(), offset);
  return static_cast<int>(after - line_starts.begin());
}

DataText OpenDataText(const std::string& name, Findings& findings) {
  DataText text;
  text.name = name;
  TextAssign(text.file, name);
  const int error = TextProbeReset(text.file);
  if (error != kIoOk) {
    findings.push_back({name, 0, Effect::Stops,
                        error == kIoFileNotFound
                            ? "файла нет: программа остановится с ошибкой 2, когда дойдёт до него"
                            : "файл не читается: программа остановится с ошибкой " + std::to_string(error)});
    return text;
  }
  text.readable = true;
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  text.bytes = all.str();
  text.line_starts.push_back(0);
  for (std::size_t i = 0; i < text.bytes.size(); ++i) {
    const char byte = text.bytes[i];
    // CR LF counts once, at its LF, while a lone CR or a lone LF also ends a line: "a\r\nb\rc\n"
    // gives starts 0, 3, 5 and 7.
    if (byte == '\n' || (byte == '\r' && (i + 1 == text.bytes.size() || text.bytes[i + 1] != '\n'))) {
      text.line_starts.push_back(i + 1);
    }
  }
  return text;
}

void CheckTextBytes(DataText& text, Effect effect, Findings& findings) {
  if (!text.readable) return;
  const std::string_view all = text.bytes;
  // find gives npos when there is no Ctrl-Z, and min turns that into the full size.
  const std::size_t end = std::min(all.find(kTextEnd), all.size());
  const std::string_view readable = all.substr(0, end);

  std::vector<int> high_lines, box_lines, bare_lf_lines, control_lines;
  std::size_t line_ends = 0;
  const auto note = [&](std::vector<int>& lines, std::size_t offset) {
    const int line = text.LineAt(offset);
    // Offsets arrive in rising order, so comparing with the last entry is enough to list each line
    // once.
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  };
  for (std::size_t i = 0; i < readable.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(readable[i]);
    if (byte == '\r') {
      ++line_ends;
      // Steps over the LF of a pair, which would otherwise be noted as a bare one.
      if (i + 1 < readable.size() && readable[i + 1] == '\n') ++i;
    } else if (byte == '\n') {
      ++line_ends;
      note(bare_lf_lines, i);
    } else if (byte < 0x20 || byte == 0x7F) {
      note(control_lines, i);
    } else if (byte >= 0x80) {
      note(high_lines, i);
      if (IsBoxDrawing(byte)) note(box_lines, i);
    }
  }

  // UTF-8 is tried before box drawing because Russian letters in UTF-8 begin with 0xD0 or 0xD1,
  // which lie in the box range and would be taken for Windows-1251.
  if (!high_lines.empty() && LooksLikeUtf8(readable)) {
    const bool bom = readable.substr(0, 3) == "\xEF\xBB\xBF";
    text.skip_line_checks = true;
    findings.push_back({text.name, high_lines.front(), effect,
                        std::string("файл записан в UTF-8") + (bom ? " (с меткой BOM)" : "") +
                            ", а не в CP866: вместо русских букв будут видны другие знаки (строки " +
                            LineList(high_lines) +
                            "); сохраните его в кодировке CP866 (DOS, 866), "
                            "тогда можно будет проверить и строки"});
  } else if (!box_lines.empty()) {
    findings.push_back({text.name, box_lines.front(), effect,
                        "знаки псевдографики CP866 (байты B0–DF) в строках " + LineList(box_lines) +
                            ": вероятно, файл в кодировке Windows-1251, а не CP866"});
  }
  if (!bare_lf_lines.empty()) {
    // Strictly more than half: 3 bare ends out of 5 set the flag, 2 out of 4 do not.
    const bool most = bare_lf_lines.size() * 2 > line_ends;
    // The "or" keeps the flag if the UTF-8 branch has already set it.
    text.skip_line_checks = text.skip_line_checks || most;
    findings.push_back(
        {text.name, bare_lf_lines.front(), effect,
         "строки " + LineList(bare_lf_lines) +
             " кончаются одним LF, без CR: программа читает строку до CR, и такая строка сольётся со следующей; "
             "сохраните файл с концами строк CR LF (Windows)" +
             (most ? "; пока этого не сделать, проверять строки файла дальше бессмысленно" : "")});
  }
  if (!control_lines.empty()) {
    findings.push_back({text.name, control_lines.front(), effect,
                        "управляющие знаки (табуляция или другие байты до 20) в строках " + LineList(control_lines) +
                            ": на экране они видны как посторонние значки"});
  }
  if (end < all.size()) {
    const std::string_view rest = all.substr(end);
    // Further Ctrl-Z marks, line ends, blanks and tabs after the mark lose nothing, so they give
    // no finding.
    const bool text_after = rest.find_first_not_of(std::string_view("\x1A\r\n \t", 5)) != std::string_view::npos;
    if (text_after) {
      findings.push_back({text.name, text.LineAt(end), Effect::Form,
                          "знак Ctrl-Z (1A) здесь кончает текст: программа не читает " +
                              std::to_string(rest.size() - 1) + " байт после него"});
    }
  }
}

DataLine ReadDataLine(DataText& text) {
  DataLine line;
  const std::string_view readable = text.Readable();
  const std::size_t start = std::min(text.read_offset, readable.size());
  // The end test and the line number must be taken before TextReadLine below moves the file on.
  line.at_end = TextEof(text.file);
  line.line = text.LineAt(start);
  // Only CR ends a line here, so a bare LF stays inside it and counts towards its length.
  const std::size_t cr = readable.find('\r', start);
  line.length = (cr == std::string::npos ? readable.size() : cr) - start;
  line.text = TextReadLine(text.file);
  // Past the line and its end, as the read went: CR, and an LF after it.
  text.read_offset = cr == std::string::npos ? readable.size() : cr + 1;
  // For "ab\r\ncd" the first read has length 2 and leaves the offset at 4, on the "c".
  if (text.read_offset < readable.size() && readable[text.read_offset] == '\n') ++text.read_offset;
  return line;
}

}  // namespace veld
