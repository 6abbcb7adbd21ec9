// The report over an arbitrary interpre.doc and arbitrary slot contents.
// The input is the 30 slots (one byte each), then the library. Whatever the
// library holds, the report must be written and closed (a hang is caught by
// the fuzzer's timeout), its heading and closing lines must stand as always,
// and every line between them must be a text line of the library. When the
// library keeps its form (header numbers ascending, the first line counting
// as a header), the lines between must be exactly the chosen paragraphs'
// texts in slot order.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/run_state.h"
#include "output/report.h"
#include "platform/services/exit.h"
#include "text_lines.h"

using namespace veld;

namespace {

constexpr std::size_t kSlots = 30;
constexpr std::size_t kReportSlots = 27;
constexpr std::size_t kHeadingLines = 11;

// The report with no paragraph at all: heading, then the closing lines.
std::vector<std::string> g_frame;

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  fuzz::Check(start == text.size(), "the report does not end with a line end");
  return lines;
}

// The number field of a header: column 3, or columns 3 and 4 unless column
// 4 is blank; leading blanks skipped; anything else than digits gives 0.
int HeaderNumber(const std::string& line) {
  std::string field = line.size() >= 3 ? line.substr(2, line.size() >= 4 && line[3] != ' ' ? 2 : 1) : " ";
  field.erase(0, field.find_first_not_of(' '));
  if (field.empty()) return 0;
  for (char c : field) {
    if (c < '0' || c > '9') return 0;
  }
  return std::stoi(field);
}

struct Paragraph {
  int number;
  std::vector<std::string> text;
};

// The library's paragraphs, or nothing when their numbers do not ascend.
std::optional<std::vector<Paragraph>> AscendingParagraphs(const std::vector<std::string>& lines) {
  std::vector<Paragraph> paragraphs;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 || (!lines[i].empty() && lines[i][0] == '!')) {
      const int number = HeaderNumber(lines[i]);
      if (!paragraphs.empty() && number <= paragraphs.back().number) return std::nullopt;
      paragraphs.push_back({number, {}});
    } else {
      paragraphs.back().text.push_back(lines[i]);
    }
  }
  return paragraphs;
}

std::vector<std::string> WriteAndRead(const std::uint8_t* slots) {
  RunState state;
  for (std::size_t slot = 1; slot <= kSlots; ++slot) state.Slots[slot] = slots[slot - 1];
  const auto open_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  const auto open_before = open_descriptors();
  try {
    WriteReport(state);
  } catch (const ProgramExit& exit) {
    fuzz::Fail("a readable library ended the program with code " + std::to_string(exit.code));
  }
  fuzz::Check(open_descriptors() == open_before, "a file is left open");
  return SplitCrLf(fuzz::ReadFile("report.doc"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  fuzz::WriteFile("interpre.doc", "");
  const std::uint8_t no_slots[kSlots] = {};
  g_frame = WriteAndRead(no_slots);
  fuzz::Check(g_frame.size() > kHeadingLines, "the report without paragraphs is too short");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::DescriptorGuard no_file_left_open;
  if (size < kSlots) return -1;
  const std::string_view library = fuzz::AsText(data + kSlots, size - kSlots);
  fuzz::WriteFile("interpre.doc", library);
  const std::vector<std::string> report = WriteAndRead(data);

  fuzz::Check(report.size() >= g_frame.size(), "the report lost lines of its frame");
  const std::size_t body_lines = report.size() - g_frame.size();
  fuzz::Check(std::equal(g_frame.begin(), g_frame.begin() + kHeadingLines, report.begin()), "the heading differs");
  fuzz::Check(std::equal(g_frame.begin() + kHeadingLines, g_frame.end(), report.begin() + kHeadingLines + body_lines),
              "the closing lines differ");
  const std::vector<std::string> body(report.begin() + kHeadingLines, report.begin() + kHeadingLines + body_lines);

  const std::vector<std::string> lines = fuzz::ExpectedLines(library);
  const std::set<std::string> text_lines = [&] {
    std::set<std::string> set;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].empty() || lines[i][0] != '!') set.insert(lines[i]);
    }
    return set;
  }();
  for (const std::string& line : body) {
    fuzz::Check(text_lines.count(line) == 1, "the report holds a line that is no text line of the library");
  }
  fuzz::Check(body_lines <= kReportSlots * lines.size(), "the report holds more lines than the paragraphs can give");

  if (const auto paragraphs = AscendingParagraphs(lines)) {
    std::vector<std::string> expected;
    for (std::size_t slot = 1; slot <= kReportSlots; ++slot) {
      const int wanted = data[slot - 1];
      if (wanted == 0) continue;
      for (const Paragraph& paragraph : *paragraphs) {
        if (paragraph.number == wanted) expected.insert(expected.end(), paragraph.text.begin(), paragraph.text.end());
      }
    }
    fuzz::Check(body == expected, "the report's paragraphs are not the chosen ones of a library in order");
  }
  return 0;
}
