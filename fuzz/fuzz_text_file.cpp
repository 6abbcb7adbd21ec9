// Text files of arbitrary bytes, read line by line through the file layer
// and compared with the line rules worked out independently here: lines end
// at CR (an LF right after it belongs to the line end), keep at most 255
// bytes, and a 0x1A ends the readable text. Appending to the same file must
// cut it at the first 0x1A within its last 128 bytes, and nowhere else.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/files/files.h"
#include "platform/services/exit.h"
#include "text_lines.h"

using namespace veld;

namespace {

constexpr char kTextEnd = 0x1A;
constexpr std::size_t kAppendTailBytes = 128;

std::string ExpectedAfterAppend(std::string_view bytes, std::string_view appended) {
  const std::size_t tail_start = bytes.size() > kAppendTailBytes ? bytes.size() - kAppendTailBytes : 0;
  const std::size_t mark = bytes.find(kTextEnd, tail_start);
  return std::string(bytes.substr(0, mark)) + std::string(appended) + "\r\n";
}

void ReadAndCompare(std::string_view bytes) {
  TextFile file;
  TextAssign(file, "input.txt");
  TextReset(file);
  const std::vector<std::string> expected = fuzz::ExpectedLines(bytes);
  std::vector<std::string> lines;
  while (!TextEof(file)) {
    lines.push_back(TextReadLine(file));
    fuzz::Check(lines.size() <= expected.size(), "more lines read than the file has");
  }
  fuzz::Check(lines == expected, "the lines read differ from the file's lines");
  // Reads at the end give empty lines and leave the file at its end.
  fuzz::Check(TextReadLine(file).empty() && TextEof(file), "a read at the end gave text");
  TextClose(file);
}

void AppendAndCompare(std::string_view bytes) {
  TextFile file;
  TextAssign(file, "input.txt");
  TextAppend(file);
  TextWriteLine(file, "appended");
  TextClose(file);
  fuzz::Check(fuzz::ReadFile("input.txt") == ExpectedAfterAppend(bytes, "appended"),
              "appending did not keep the file up to its end mark");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::DescriptorGuard no_file_left_open;
  const std::string_view bytes = fuzz::AsText(data, size);
  fuzz::WriteFile("input.txt", bytes);
  try {
    ReadAndCompare(bytes);
    AppendAndCompare(bytes);
  } catch (const ProgramExit& exit) {
    fuzz::Fail("a readable file ended the program with code " + std::to_string(exit.code));
  }
  return 0;
}
