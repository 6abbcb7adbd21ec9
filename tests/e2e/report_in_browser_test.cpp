// Subjects' HTML reports as a browser prints and shows them: whole runs of
// the program on the shipped data set, each report printed to PDF by
// headless Chromium and read back with poppler's tools.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/png_io.h"
#include "platform/pc/cp866.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

namespace fs = std::filesystem;

struct Subject {
  const char* what;
  std::string name;
  std::vector<int> downs;  // per picture, the Down presses before Enter
};

std::vector<int> Same(int downs) { return std::vector<int>(24, downs); }

const Subject kTypical = {
    "typical", "Иванов И.И.", {2, 8, 8, 1, 5, 8, 7, 8, 1, 8, 0, 7, 4, 8, 2, 2, 7, 8, 8, 7, 5, 1, 2, 1}};
const Subject kAllEPrime = {"24 x E′", "<script>alert(1)</script>", Same(0)};
const Subject kAllMSmall = {"24 x m", "&amp; Ко", Same(8)};
// The profile with the most paragraphs of the shipped rules (13): the most
// text a report carries.
const Subject kMostText = {"13 paragraphs", "Сидорова-Петрова Анна Викторовна", {7, 5, 4, 7, 6, 5, 3, 5, 4, 3, 7, 4,
                                                                                 5, 2, 6, 2, 4, 5, 1, 6, 7, 5, 4, 6}};

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a command line; its output goes to `log`.
int RunCommand(const std::string& command, const fs::path& log) {
  const int status = std::system((command + " >" + ShellQuote(log.string()) + " 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Normalized(const std::string& text) {
  std::string out;
  std::istringstream words(text);
  for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + end.size();
  }
  return lines;
}

// One subject through the whole program; returns its HTML report.
fs::path RunSubject(const fs::path& dir, const Subject& subject) {
  const fs::path dataset = fs::path(VELD_BINARY_DIR) / "dataset";
  for (const auto& entry : fs::directory_iterator(dataset)) {
    fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  std::string script = ScriptToFirstItem({subject.name, "1980", "высшее", "м", "23.12.26"});
  for (const int downs : subject.downs) {
    for (int i = 0; i < downs; ++i) script += "key Down\n";
    script += "key Enter\n";
  }
  script += "key n\n";
  const ReplayResult result = RunReplay(dir, script);
  EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
  std::vector<fs::path> reports;
  if (fs::is_directory(dir / "reports")) {
    for (const auto& entry : fs::directory_iterator(dir / "reports")) reports.push_back(entry.path());
  }
  EXPECT_EQ(reports.size(), 1u);
  return reports.empty() ? fs::path() : reports.front();
}

class ReportInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"chromium", "pdfinfo", "pdftotext"}) {
      ASSERT_EQ(std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()), 0)
          << tool << " is missing (scripts/setup installs it)";
    }
  }

  // Headless Chromium with a profile of its own and nothing from the net.
  int Chromium(const std::string& arguments, const fs::path& html) {
    const fs::path profile = dir_ / ("profile-" + std::to_string(++runs_));
    std::string command =
        "timeout 120 chromium --headless --disable-gpu --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync "
        "--user-data-dir=" +
        ShellQuote(profile.string());
    if (::geteuid() == 0) command += " --no-sandbox";
    command += " " + arguments + " " + ShellQuote("file://" + html.string());
    return RunCommand(command, dir_ / "chromium.log");
  }

  // Prints the report to PDF and checks the pages; returns the page text
  // as laid out.
  std::string PrintedText(const fs::path& html) {
    const fs::path pdf = dir_ / "report.pdf";
    fs::remove(pdf);
    EXPECT_EQ(Chromium("--no-pdf-header-footer --print-to-pdf=" + ShellQuote(pdf.string()), html), 0)
        << ReadFile(dir_ / "chromium.log");
    EXPECT_EQ(RunCommand("pdfinfo " + ShellQuote(pdf.string()), dir_ / "pdfinfo.txt"), 0);
    const std::string info = ReadFile(dir_ / "pdfinfo.txt");
    std::smatch pages;
    EXPECT_TRUE(std::regex_search(info, pages, std::regex("Pages: +(\\d+)"))) << info;
    if (!pages.empty()) {
      EXPECT_GE(std::stoi(pages[1]), 1);
      EXPECT_LE(std::stoi(pages[1]), 2) << "at most two A4 pages";
    }
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    EXPECT_EQ(RunCommand("pdftotext -layout -enc UTF-8 " + ShellQuote(pdf.string()) + " -", dir_ / "text.txt"), 0);
    return ReadFile(dir_ / "text.txt");
  }

  // The report's page against the run's own report.doc.
  void CheckPrinted(const Subject& subject) {
    SCOPED_TRACE(subject.what);
    TempDir run;
    const fs::path html = RunSubject(run.path(), subject);
    ASSERT_FALSE(html.empty());
    const std::string printed = PrintedText(html);
    // Every page begins with the subject, the test's date and the page of
    // all pages; the rest of the text flows on without them.
    const std::vector<std::string> pages = Lines(printed, "\f");
    std::smatch started;
    const std::string all = Normalized(printed);
    ASSERT_TRUE(std::regex_search(all, started, std::regex("Начало теста: (\\d\\d\\.\\d\\d\\.\\d{4})")));
    std::string text;
    int page_count = 0;
    for (const std::string& page : pages) page_count += !Normalized(page).empty();
    for (int p = 0; p < page_count; ++p) {
      std::vector<std::string> lines = Lines(pages[static_cast<std::size_t>(p)], "\n");
      while (!lines.empty() && Normalized(lines.front()).empty()) lines.erase(lines.begin());
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(Normalized(lines.front()), Normalized(subject.name + " · " + started[1].str() + " стр. " +
                                                      std::to_string(p + 1) + " из " + std::to_string(page_count)))
          << "the head of page " << p + 1;
      lines.erase(lines.begin());
      for (const std::string& line : lines) text += line + "\n";
    }
    const std::string flowing = Normalized(text);
    EXPECT_NE(flowing.find("Фамилия: " + subject.name), std::string::npos);

    const std::vector<std::string> report = Lines(Utf8FromCp866(ReadFile(run.path() / "report.doc")), "\r\n");
    ASSERT_GT(report.size(), 12u);
    // Line 11 of report.doc holds the nine counts; the lines after it up to
    // the independence line are the paragraphs.
    std::vector<int> counts;
    const std::regex number("=(\\d+)");
    for (std::sregex_iterator it(report[10].begin(), report[10].end(), number), end; it != end; ++it) {
      counts.push_back(std::stoi((*it)[1]));
    }
    ASSERT_EQ(counts.size(), 9u) << report[10];
    std::string paragraphs;
    for (std::size_t line = 11;
         line < report.size() && report[line].find("Индекс самостоятельности") == std::string::npos; ++line) {
      paragraphs += report[line] + "\n";
    }
    EXPECT_GT(Normalized(paragraphs).size(), 200u);
    EXPECT_NE(flowing.find(Normalized(paragraphs)), std::string::npos) << "every paragraph, in report.doc's order";

    // The counts table: the nine factor labels, then a line of their counts.
    std::string counted;
    for (const int count : counts) counted += (counted.empty() ? "" : " ") + std::to_string(count);
    const std::vector<std::string> lines = Lines(text, "\n");
    bool found = false;
    for (std::size_t i = 0; i + 1 < lines.size() && !found; ++i) {
      std::string values = lines[i + 1];
      for (const std::string mark : {"▲", "▼"}) {
        for (std::size_t at; (at = values.find(mark)) != std::string::npos;) values.erase(at, mark.size());
      }
      found = Normalized(lines[i]).rfind("E′ E e I′ I i M′ M m Линия E Линия I Линия M", 0) == 0 &&
              Normalized(values).rfind("Ответов " + counted + " ", 0) == 0;
    }
    EXPECT_TRUE(found) << "the nine counts " << counted << " under their labels, the lines in Latin letters";
    EXPECT_NE(flowing.find("Норма 0–3 2–5 3–5 0–1 1–3 3–5 1–3 1–3 0–1 12 8 9 8 13 9"), std::string::npos)
        << "the norms and low marks as numbers";

    // The nine bars of the factor chart, read from the file.
    const std::string page = ReadFile(html);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    const std::regex bar(
        "<rect class=\"bar (raised|within|low)\" data-label=\"[^\"]*\" data-count=\"(\\d+)\" "
        "x=\"\\d+\" y=\"\\d+\" width=\"\\d+\" height=\"(\\d+)\"/>");
    std::vector<std::pair<int, int>> bars;  // count, height
    for (std::sregex_iterator it(page.begin(), page.end(), bar), end; it != end; ++it) {
      bars.emplace_back(std::stoi((*it)[2]), std::stoi((*it)[3]));
    }
    ASSERT_EQ(bars.size(), 9u);
    const auto tallest = std::max_element(bars.begin(), bars.end());
    for (std::size_t f = 0; f < 9; ++f) {
      EXPECT_EQ(bars[f].first, counts[f]);
      EXPECT_EQ(bars[f].second * tallest->first, tallest->second * bars[f].first) << "bar " << f + 1;
    }
  }

  TempDir dir_;
  int runs_ = 0;
};

TEST_F(ReportInBrowser, TypicalSubjectPrintsOnAtMostTwoPagesWithItsNameCountsAndParagraphs) { CheckPrinted(kTypical); }

TEST_F(ReportInBrowser, TheMostTextStillFitsTwoPages) { CheckPrinted(kMostText); }

TEST_F(ReportInBrowser, ExtremeSubjectsAndHtmlSpecialNamesShowAsTyped) {
  CheckPrinted(kAllEPrime);
  CheckPrinted(kAllMSmall);
}

TEST_F(ReportInBrowser, ScreenshotShowsTheChartsInTheirColours) {
  TempDir run;
  const fs::path html = RunSubject(run.path(), kTypical);
  ASSERT_FALSE(html.empty());
  const fs::path png = dir_ / "report.png";
  ASSERT_EQ(Chromium("--window-size=900,1000 --screenshot=" + ShellQuote(png.string()), html), 0)
      << ReadFile(dir_ / "chromium.log");
  PngImage image;
  ASSERT_TRUE(ReadPngRgb(png.string(), image));
  EXPECT_EQ(image.width_px, 900);
  // This subject has bars above the norm, within it and below the low mark.
  for (const std::uint32_t colour : {0x8B0D1Au, 0x7EA6D3u, 0xD97400u, 0xDCEBD5u}) {
    EXPECT_NE(std::find(image.rgb.begin(), image.rgb.end(), colour), image.rgb.end()) << std::hex << colour;
  }
}

}  // namespace

}  // namespace veld
