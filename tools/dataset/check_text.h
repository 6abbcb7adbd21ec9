#pragma once
// A data text file read as the program reads it (the file layer's TextFile
// and TextReadLine), with what an editor would call its line numbers.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check_findings.h"
#include "platform/files/files.h"

namespace veld {

struct DataText {
  std::string name;
  bool readable = false;                 // the program can open and read it
  std::string bytes;                     // the whole file, also what lies behind a Ctrl-Z
  TextFile file;                         // open for reading, positioned as the program's reads leave it
  std::size_t read_offset = 0;           // where in `bytes` the next read begins
  std::vector<std::size_t> line_starts;  // where each editor line begins
  // Most line ends are a bare LF, or the file is UTF-8: the program's lines
  // are not what the editor shows, and checks of their content would only
  // repeat that.
  bool skip_line_checks = false;

  // The editor's line number of a byte offset.
  int LineAt(std::size_t offset) const;
  // What the program reads of the file: the bytes before the first Ctrl-Z.
  std::string_view Readable() const { return std::string_view(bytes).substr(0, bytes.find('\x1A')); }
};

// Opens `name` in the current directory for reading as the program does; a
// file that is missing or cannot be read is a finding: the program stops.
DataText OpenDataText(const std::string& name, Findings& findings);

// The checks every data text needs: code page, line ends, control
// characters, text behind a Ctrl-Z. `effect` is what a wrong byte changes.
void CheckTextBytes(DataText& text, Effect effect, Findings& findings);

struct DataLine {
  TextLine text;           // what TextReadLine gives (at most 255 bytes)
  int line = 0;            // the editor's line number where it starts
  std::size_t length = 0;  // the line's bytes up to its CR, before the cut to 255
  bool at_end = false;     // read at the end of the file: an empty line that is not there
};

// The next line, read through the file layer.
DataLine ReadDataLine(DataText& text);

}  // namespace veld
