/*
 * Checks how WriteReport turns a RunState and the paragraph library interpre.doc into report.doc,
 * down to the CP866 bytes and the CR LF line ends. Both names are relative, so each test sets up a
 * scratch directory and writes there the library it needs before the call. ExampleSubject gives
 * the state, and kHeading and kClosing hold the lines that must then stand around the paragraphs.
 * The slots of the state decide which paragraphs come between and in what order. For the library
 * cases ParagraphText runs the call in a child process and strips that frame, so they compare the
 * paragraphs alone.
 */
#include "output/report.h"

#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/pc/cp866.h"
#include "support/open_files.h"
#include "support/scratch_directory.h"

namespace veld {

namespace {

// Lines in UTF-8 to a CP866 text with CR LF after each.
std::string Cp866Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += Cp866FromUtf8(line) + "\r\n";
  return text;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The step of 2 passes over both bytes of the line end. After the last one start equals the size
  // of the text, unless something follows without a line end, which the check below reports.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the report ends with a line end";
  return lines;
}

// The subject of the worked example, with its indices.
RunState ExampleSubject() {
  RunState state;
  state.Subject = {Cp866FromUtf8("Испытуемый"), "1970", Cp866FromUtf8("высшее"), Cp866FromUtf8("м"), "01.02.2024"};
  // The totals below follow from these: the lines are 2+4+2 = 8, 3+3+3 = 9 and 2+3+2 = 7, the
  // types OD 2+3+2 = 7, ED 4+3+3 = 10 and NP 2+3+2 = 7.
  const int counts[] = {2, 4, 2, 3, 3, 3, 2, 3, 2};
  for (int f = 1; f <= 9; ++f) state.Counts[f] = static_cast<std::uint8_t>(counts[f - 1]);
  const int totals[] = {8, 9, 7, 7, 10, 7};
  for (int t = 1; t <= 6; ++t) state.Totals[t] = static_cast<std::uint8_t>(totals[t - 1]);
  // Gives 37.5, which lies on a rounding edge and is printed as 38.
  state.AccusationSensitivity = 3 * 100 / 8.0;
  state.GroupConformity = 9 / 14.0 * 100.0;
  state.IndependenceIndex = 3.0 / 2.0;
  return state;
}

// Repeats the values of ExampleSubject, so the two must change together. Its length counts as
// well: ParagraphText strips this many lines, and the index test finds the closing lines by their
// numbers right after it.
const std::vector<std::string> kHeading = {
    "**** Результаты тестирования по методу Велдоранска для взрослых ****",
    "",
    " Фамилия      : Испытуемый",
    " Год рождения : 1970",
    " Образование  : высшее",
    " Пол          : м",
    " Дата         : 01.02.2024",
    "",
    "Линия Е= 8   Линия И= 9   Линия М= 7",
    "Тип OD= 7   Тип ED= 10   Тип NP= 7",
    "E\"=2  E=4  e=2  I\"=3  I=3  i=3  M\"=2  M=3  k=2",
};

// What follows the last paragraph. The three results come from the indices in ExampleSubject: 1.5,
// 37.5 and about 64.29.
const std::vector<std::string> kClosing = {
    "                     Индекс самостоятельности равен 3/2=  1.50",
    "",
    "              Чувствительность к прямому обвинению -   38 %",
    "",
    "                     GCR равен   64 %",
    "",
    "",
    "**********  ВСЕГО ХОРОШЕГО,  VELDORANSK & AUTHORS  *******************",
};

TEST(WriteReport, WritesTheWholeReportByteForByte) {
  ScratchDirectory dir;
  WriteBytes("interpre.doc", Cp866Lines({
                                 "! 1 первый",
                                 "Текст первого абзаца.",
                                 "! 2",
                                 "Второй абзац,",
                                 "в две строки.",
                                 "! 3",
                                 "",
                                 "Третий, после пустой строки.",
                                 "!99",
                             }));
  // Far longer than the new report, so if the old file were not cut off, a tail of z would fail
  // the comparison.
  WriteBytes("report.doc", std::string(5000, 'z'));  // replaced, not overwritten in place
  RunState state = ExampleSubject();
  // The text follows the order of the slots, not of the paragraph numbers: 2, then 1, then 3.
  // Slots left at 0 add nothing, not even an empty line.
  state.Slots[2] = 2;
  state.Slots[5] = 1;   // lower than the slot before: after a rewind
  state.Slots[27] = 3;  // the last slot that counts
  state.Slots[28] = 2;  // not looked at
  state.Slots[30] = 1;
  const long open_before = OpenDescriptorCount();
  WriteReport(state);

  std::vector<std::string> expected = kHeading;
  for (const char* line :
       {"Второй абзац,", "в две строки.", "Текст первого абзаца.", "", "Третий, после пустой строки."}) {
    expected.push_back(line);
  }
  expected.insert(expected.end(), kClosing.begin(), kClosing.end());
  EXPECT_EQ(ReadBytes("report.doc"), Cp866Lines(expected));
  EXPECT_EQ(OpenDescriptorCount(), open_before) << "both files are closed";
}

TEST(WriteReport, LabelsUseCyrillicLineLettersAndLatinTypeLetters) {
  ScratchDirectory dir;
  WriteBytes("interpre.doc", "!99\r\n");
  RunState state = ExampleSubject();
  WriteReport(state);
  const std::vector<std::string> lines = SplitCrLf(ReadBytes("report.doc"));
  ASSERT_GE(lines.size(), 11u);
  // CP866 has one byte per character, so positions are columns: the first label fills 0 to 8, its
  // digit is at 9, the next label starts at 10. The codes 85, 88 and 8C are the Cyrillic letters
  // Е, И and М, which on paper would look like Latin ones in two cases.
  EXPECT_EQ(lines[8].substr(0, 9), "\x8B\xA8\xAD\xA8\xEF \x85= ");
  EXPECT_EQ(lines[8].substr(10, 12), "   \x8B\xA8\xAD\xA8\xEF \x88= ");
  EXPECT_EQ(lines[8].substr(23, 12), "   \x8B\xA8\xAD\xA8\xEF \x8C= ");
  EXPECT_EQ(lines[9], "\x92\xA8\xAF OD= 7   \x92\xA8\xAF ED= 10   \x92\xA8\xAF NP= 7");
  // The five lines about the subject. Their labels are padded so that the colons stand under one
  // another.
  for (int i = 2; i <= 6; ++i) {
    EXPECT_EQ(lines[i][14], ':') << "line " << i + 1;
    EXPECT_EQ(lines[i][15], ' ') << "line " << i + 1;
  }
  EXPECT_EQ(lines.back().size(), 70u);
}

// The paragraph text between the factor line and the independence line.
// The report is written in a child process under an alarm, so that a
// library that sent the search round in circles fails the test instead of
// hanging it.
std::vector<std::string> ParagraphText(const std::string& library, const std::map<int, int>& slots) {
  ScratchDirectory dir;
  WriteBytes("interpre.doc", library);
  // Forked once the library is in place. The child inherits the working directory, so the report
  // it writes lies where the parent reads it.
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return {};
  }
  if (child == 0) {
    ::alarm(2);
    RunState state = ExampleSubject();
    for (const auto& [slot, number] : slots) state.Slots[slot] = static_cast<std::uint8_t>(number);
    const long open_before = OpenDescriptorCount();
    // A result that converts to false means that WriteReport came back without ending the program.
    const bool returned = !ExitCodeOf([&] { WriteReport(state); });
    // Counted inside the child, since descriptors left open there are not seen by the parent. The
    // child then leaves through _exit, which runs no destructors, so its copy of dir does not
    // clean up before the parent has read the report.
    const bool closed = OpenDescriptorCount() == open_before;
    ::_exit(returned && closed ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // The alarm's signal kills the child, which tells a search without end from a call that failed
    // or left a file open.
    ADD_FAILURE() << (WIFSIGNALED(status) ? "the report was never finished" : "the report failed or left a file open");
    return {};
  }
  std::vector<std::string> lines = SplitCrLf(ReadBytes("report.doc"));
  // Without this check the range below would have its end before its beginning.
  if (lines.size() < kHeading.size() + kClosing.size()) {
    ADD_FAILURE() << "report too short";
    return {};
  }
  std::vector<std::string> text(lines.begin() + static_cast<long>(kHeading.size()),
                                lines.end() - static_cast<long>(kClosing.size()));
  for (std::string& line : text) line = Utf8FromCp866(line);
  return text;
}

// The map goes from slot to paragraph number; slots it does not name stay empty. The text is what
// must come out, one element per line.
struct LibraryCase {
  const char* what;
  std::string library;
  std::map<int, int> slots;
  std::vector<std::string> text;
};

// The numbers have gaps and one header has a letter in column two. The closing 99 ends paragraph
// 18.
const std::string kLibrary = "! 1\r\nA\r\n! 7\r\nG\r\n!x16\r\nP\r\nQ\r\n! 18\r\nR\r\n!99\r\n";

TEST(WriteReport, CopiesTheChosenParagraphsInSlotOrder) {
  const std::string long_line(300, 'L');
  // A wanted number that is not ahead, be it lower or the same again, has to be found from the
  // top: slots with 18 and 16 give R, then P and Q. In the case of the long line the 45 characters
  // beyond 255 are dropped, not carried over to a line of their own, so B comes next.
  const LibraryCase cases[] = {
      {"all slots empty", kLibrary, {}, {}},
      {"ascending slots", kLibrary, {{1, 1}, {2, 7}, {3, 18}}, {"A", "G", "R"}},
      {"a lower number after a higher one", kLibrary, {{1, 18}, {2, 16}}, {"R", "P", "Q"}},
      {"a number twice", kLibrary, {{3, 7}, {9, 7}}, {"G", "G"}},
      {"the library's first paragraph", kLibrary, {{1, 1}, {2, 1}}, {"A", "A"}},
      {"slots 28 to 30 are not looked at", kLibrary, {{27, 1}, {28, 7}, {29, 16}, {30, 18}}, {"A"}},
      {"header forms",
       "! 7 \r\nseven\r\n!x12\r\ntwelve\r\n!  3\r\nthree\r\n! 4\r\nfour\r\n!99\r\n",
       {{1, 7}, {2, 12}, {3, 3}, {4, 4}},
       {"seven", "twelve", "three", "four"}},
      {"a header that is no number is passed over and ends the paragraph before it",
       "! 1\r\nA\r\n! 5x\r\nhidden\r\n! 6\r\nF\r\n!99\r\n",
       {{1, 1}, {2, 6}},
       {"A", "F"}},
      {"empty lines are copied, also right after the header",
       "! 1\r\n\r\nA\r\n\r\n! 2\r\n!99\r\n",
       {{1, 1}, {2, 2}},
       {"", "A", ""}},
      {"a line of 300 characters is cut to 255",
       "! 1\r\n" + long_line + "\r\nB\r\n!99\r\n",
       {{1, 1}},
       {std::string(255, 'L'), "B"}},
      {"a first line without a number counts as header 0",
       "Library\r\nnot copied\r\n! 1\r\nA\r\n!99\r\n",
       {{1, 1}},
       {"A"}},
      {"the text ends at a Ctrl-Z",
       "! 1\r\nA\r\n\x1A"
       "B\r\n!99\r\n",
       {{1, 1}},
       {"A"}},
      {"lines ended by CR alone", "! 1\rA\rB\r! 2\r", {{1, 1}}, {"A", "B"}},
  };
  for (const LibraryCase& c : cases) {
    EXPECT_EQ(ParagraphText(c.library, c.slots), c.text) << c.what;
  }
}

// A library out of form must neither hang the run nor lose the report: a
// copy ends at the end of the file, a search that meets the end of the file
// after its rewind gives that paragraph up, and the next slot goes on.
TEST(WriteReport, ADamagedLibraryEndsEverySearch) {
  // In the first case nothing carries the number 2, so slot 1 adds no line. Slot 2 still finds C,
  // and slot 3 goes back for A.
  const LibraryCase cases[] = {
      {"a wanted number missing", "! 1\r\nA\r\n! 3\r\nC\r\n!99\r\n", {{1, 2}, {2, 3}, {3, 1}}, {"C", "A"}},
      {"a number above every header", "! 1\r\nA\r\n!99\r\n", {{1, 50}, {2, 1}}, {"A"}},
      {"no closing header", "! 1\r\nA\r\n! 2\r\nB\r\n", {{1, 2}, {2, 1}, {3, 2}}, {"B", "A", "B"}},
      {"a missing number and no closing header", "! 1\r\nA\r\n", {{1, 5}, {2, 1}}, {"A"}},
      {"paragraphs out of order",
       "! 1\r\nA\r\n! 5\r\nE\r\n! 3\r\nC\r\n!99\r\n",
       {{1, 3}, {2, 5}, {3, 3}},
       {"C", "E", "C"}},
      {"a first header above the wanted number", "! 5\r\nE\r\n!99\r\n", {{1, 2}, {2, 5}}, {"E"}},
      {"an empty library", "", {{1, 1}, {2, 2}}, {}},
      {"a library without any header", "just text\r\nmore\r\n", {{1, 1}}, {}},
  };
  for (const LibraryCase& c : cases) {
    EXPECT_EQ(ParagraphText(c.library, c.slots), c.text) << c.what;
  }
}

// Input and printed result of one case: the answers i and e, the three indices as stored, and the
// text each must give in the report.
struct IndexCase {
  int i, e;
  double independence, sensitivity, conformity;
  const char* independence_line_end;
  const char* sensitivity_field;
  const char* conformity_field;
};

TEST(WriteReport, WritesTheIndices) {
  // With e at 0 the line stops after "4/0 " and the stored 100.0 is not printed. Halves are
  // rounded up: 12.5 gives 13, 62.5 gives 63 and 0.125 gives 0.13.
  const IndexCase cases[] = {
      {4, 0, 100.0, 0, 0, "равен 4/0 ", "   0", "   0"},
      {3, 2, 1.5, 12.5, 100, "равен 3/2=  1.50", "  13", " 100"},
      {1, 8, 0.125, 62.5, 5 / 14.0 * 100.0, "равен 1/8=  0.13", "  63", "  36"},
      {0, 5, 0.0, 37.5, 9 / 14.0 * 100.0, "равен 0/5=  0.00", "  38", "  64"},
      {24, 1, 24.0, 100, 0, "равен 24/1= 24.00", " 100", "   0"},
  };
  for (const IndexCase& c : cases) {
    ScratchDirectory dir;
    WriteBytes("interpre.doc", "!99\r\n");
    RunState state = ExampleSubject();
    // Just these two counts and the indices change. The totals no longer fit them, which does no
    // harm, as the lines compared here do not depend on the totals.
    state.Counts[kISmall] = static_cast<std::uint8_t>(c.i);
    state.Counts[kESmall] = static_cast<std::uint8_t>(c.e);
    state.IndependenceIndex = c.independence;
    state.AccusationSensitivity = c.sensitivity;
    state.GroupConformity = c.conformity;
    WriteReport(state);
    const std::vector<std::string> lines = SplitCrLf(ReadBytes("report.doc"));
    ASSERT_EQ(lines.size(), kHeading.size() + kClosing.size());
    const std::string independence = Utf8FromCp866(lines[11]);
    EXPECT_EQ(independence, std::string("                     Индекс самостоятельности ") + c.independence_line_end);
    EXPECT_EQ(Utf8FromCp866(lines[13]),
              std::string("              Чувствительность к прямому обвинению - ") + c.sensitivity_field + " %");
    EXPECT_EQ(Utf8FromCp866(lines[15]), std::string("                     GCR равен ") + c.conformity_field + " %");
  }
}

TEST(WriteReport, AMissingLibraryEndsTheProgramBeforeTheReportIsTouched) {
  ScratchDirectory dir;
  // The library has to be opened before report.doc is created or emptied. In the other order a
  // missing library would cost the report of the previous subject.
  WriteBytes("report.doc", "previous subject\r\n");
  RunState state = ExampleSubject();
  EXPECT_EQ(ExitCodeOf([&] { WriteReport(state); }), kIoFileNotFound);
  EXPECT_EQ(ReadBytes("report.doc"), "previous subject\r\n");
}

}  // namespace

}  // namespace veld
