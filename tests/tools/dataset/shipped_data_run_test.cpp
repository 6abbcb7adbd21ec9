// A whole subject run on the shipped data set: the report writer finds every
// chosen paragraph of the shipped library and copies it whole.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/replay_harness.h"

namespace veld {

namespace {

// Cuts at each CR LF and drops it. A final CR LF adds no empty line, so "a\r\nb\r\n" gives "a" and
// "b"; a tail without CR LF still counts as a line.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The shipped library's paragraphs by number ("! 7" and "! 12" headers).
std::map<int, std::vector<std::string>> Paragraphs(const std::string& library) {
  std::map<int, std::vector<std::string>> paragraphs;
  int number = 0;
  for (const std::string& line : Lines(library)) {
    if (!line.empty() && line[0] == '!') {
      // Skips the "!" and the blank after it; a header without a number there throws.
      number = std::stoi(line.substr(2));
      continue;
    }
    // Lines ahead of the first header gather under 0. A header with no lines below it gets no
    // entry, so at() on its number throws.
    paragraphs[number].push_back(line);
  }
  return paragraphs;
}

TEST(ShippedDataRun, ReportCarriesTheChosenParagraphsOfTheShippedLibrary) {
  const std::filesystem::path dataset = std::filesystem::path(VELD_BINARY_DIR) / "dataset";
  ASSERT_TRUE(std::filesystem::exists(dataset / "interpre.doc")) << "build the data set first";
  const auto paragraphs = Paragraphs(ReadFile(dataset / "interpre.doc"));

  struct Case {
    const char* name;
    int menu_position;        // the same answer for all 24 pictures
    std::vector<int> chosen;  // the paragraphs the rules pick, in slot order
  };
  const std::vector<Case> cases = {
      {"all E′", 1, {1, 4, 7, 9, 10, 18, 21, 27, 28, 35, 37}},
      {"all E", 2, {1, 5, 8, 18, 21, 27, 35, 37}},
      {"all M′", 7, {3, 4, 9, 18, 21, 27, 32, 37}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case: copy_file throws if the target name already exists.
    TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(dataset)) {
      std::filesystem::copy_file(entry.path(), dir / entry.path().filename().string());
    }
    std::string script = ScriptToFirstItem();
    for (int item = 1; item <= 24; ++item) {
      // Positions count from 1, so 1 needs no Down and 7 needs six. This relies on every picture's
      // menu opening on its first answer.
      for (int down = 1; down < c.menu_position; ++down) script += "key Down\n";
      script += "key Enter\n";
    }
    script += "key n\n";
    const ReplayResult result = RunReplay(dir.path(), script);
    ASSERT_EQ(result.exit_code, 0) << result.stderr_text;

    const std::vector<std::string> report = Lines(ReadFile(dir / "report.doc"));
    std::vector<std::string> expected;
    for (int number : c.chosen) {
      const auto& text = paragraphs.at(number);
      expected.insert(expected.end(), text.begin(), text.end());
    }
    // Must come before the iterators and the index below, which would otherwise run past the end.
    // The first 11 report lines are skipped unchecked: with 20 expected lines the report needs at
    // least 32, indices 11 to 30 are compared and index 31 must begin with the blanks.
    ASSERT_GE(report.size(), 11 + expected.size() + 1);
    const std::vector<std::string> copied(report.begin() + 11, report.begin() + 11 + expected.size());
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(report[11 + expected.size()].find("                     "), 0u)
        << "the independence line follows the last paragraph";
  }
}

}  // namespace

}  // namespace veld
