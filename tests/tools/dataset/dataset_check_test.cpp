// `veldoransk-dataset check` on the shipped data set with one fault put in
// at a time: each fault is found at its file and line, with what it changes,
// and nothing else is reported.
#include "dataset_check.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/results_table.h"
#include "output/trials_table.h"
#include "platform/files/files.h"
#include "platform/pc/cp866.h"
#include "platform/pc/image_buffer.h"
#include "support/replay_harness.h"

namespace veld {

namespace fs = std::filesystem;

namespace {

// The tests here only read this folder: each one works on its own copy, so damage done by one test
// cannot reach another that runs at the same time.
const fs::path kShipped = fs::path(VELD_BINARY_DIR) / "dataset";

// A final CRLF adds no empty line: "a\r\nb" and "a\r\nb\r\n" both give {"a", "b"}. A lone LF is
// not a line end here and stays inside its line.
std::vector<std::string> SplitCrlf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    // For a last line without CRLF, end becomes the size and start then passes it, which ends the
    // loop.
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Every line gets a CRLF, the last one too, so splitting and joining gives back the same bytes
// only if the file ended in CRLF. Faults in the line ends themselves therefore have to go through
// SetBytes.
std::string JoinCrlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A data set to break: the shipped files in a fresh directory.
class DataSet {
 public:
  DataSet() {
    // The target is a directory, so fs::copy puts each file into it under its own name.
    for (const auto& entry : fs::directory_iterator(kShipped)) fs::copy(entry.path(), dir_.path());
  }
  const fs::path& path() const { return dir_.path(); }
  std::vector<std::string> Lines(const std::string& name) const { return SplitCrlf(ReadFile(dir_ / name)); }
  // Const although it writes: the change is on disk, not in the object, so the cases can take the
  // set by const reference.
  void SetLines(const std::string& name, const std::vector<std::string>& lines) const {
    WriteFile(dir_ / name, JoinCrlf(lines));
  }
  void SetBytes(const std::string& name, const std::string& bytes) const { WriteFile(dir_ / name, bytes); }
  void SetPicture(int number, const IndexedImage& image) const {
    const auto bytes = EncodeImageBuffer(image);
    SetBytes("pic" + std::to_string(number) + ".img", std::string(bytes.begin(), bytes.end()));
  }

 private:
  TempDir dir_;
};

// The 1-based line of `text` in `lines`, at or after line `from`.
int LineOf(const std::vector<std::string>& lines, const std::string& text, int from = 1) {
  // `from` counts from 1 and the vector from 0, hence the minus one here and the plus one on
  // return.
  for (std::size_t i = static_cast<std::size_t>(from - 1); i < lines.size(); ++i) {
    if (lines[i] == text) return static_cast<int>(i) + 1;
  }
  // A missing line fails the test at once; the 0 returned is no valid line number.
  ADD_FAILURE() << "no line " << text;
  return 0;
}

// The line of picture n's terminator in question.dat.
int TerminatorLine(const std::vector<std::string>& lines, int picture) {
  int line = 0;
  for (int n = 0; n < picture; ++n) line = LineOf(lines, "!", line + 1);
  return line;
}

IndexedImage Filled(int width_px, int height_px, std::uint8_t colour) {
  return {width_px, height_px, std::vector<std::uint8_t>(static_cast<std::size_t>(width_px * height_px), colour)};
}

// One finding the check must report. The test compares by position, so a case has to list its
// findings in the order in which the check reports them.
struct Expected {
  std::string file;
  int line;  // 0: the whole file
  Effect effect;
  std::string words;  // a part of the message
};

// break_it damages the set it is given and returns the findings to expect. It is a function
// because many line numbers depend on the shipped texts and are known only once the files are
// read.
struct Case {
  const char* name;
  std::function<std::vector<Expected>(const DataSet&)> break_it;
};

const Case kCases[] = {
    {"question.dat with LF line ends",
     [](const DataSet& set) {
       std::string lf;
       for (const std::string& line : set.Lines("question.dat")) lf += line + "\n";
       set.SetBytes("question.dat", lf);
       return std::vector<Expected>{{"question.dat", 1, Effect::Subject, "одним LF"}};
     }},
    {"question.dat in UTF-8",
     [](const DataSet& set) {
       auto lines = set.Lines("question.dat");
       for (std::string& line : lines) line = Utf8FromCp866(line);
       set.SetLines("question.dat", lines);
       return std::vector<Expected>{{"question.dat", 1, Effect::Subject, "UTF-8"}};
     }},
    {"answer.dat in Windows-1251",
     [](const DataSet& set) {
       auto lines = set.Lines("answer.dat");
       lines[4] = "\xCE\xF2\xE2\xE5\xF2";  // "Ответ" in Windows-1251
       set.SetLines("answer.dat", lines);
       return std::vector<Expected>{{"answer.dat", 5, Effect::Subject, "Windows-1251"}};
     }},
    {"situation line of 20 characters, one that starts with a blank and !",
     [](const DataSet& set) {
       auto lines = set.Lines("question.dat");
       // The first line of picture 2, counted from 1. As an index the same number points one line
       // further, so the insert below puts " !" directly after the replaced line.
       const int second = TerminatorLine(lines, 1) + 1;
       lines[static_cast<std::size_t>(second - 1)] = std::string(20, 'x');
       lines.insert(lines.begin() + second, " !");
       set.SetLines("question.dat", lines);
       // Just these two findings: the blank keeps " !" from ending picture 2, otherwise all later
       // pictures would shift and be reported too.
       return std::vector<Expected>{{"question.dat", second, Effect::Subject, "заходит в столбец ответов"},
                                    {"question.dat", second + 1, Effect::Subject, "начинается с пробела"}};
     }},
    {"ten situation lines for picture 3",
     [](const DataSet& set) {
       auto lines = set.Lines("question.dat");
       const int first = TerminatorLine(lines, 2) + 1;
       const int terminator = TerminatorLine(lines, 3);
       // terminator - first is the number of situation lines already there; if it is 4, n runs
       // from 4 to 9 and adds six. They go in ahead of the old ones, so the picture still starts
       // at `first`, where the finding is expected.
       for (int n = terminator - first; n < 10; ++n) lines.insert(lines.begin() + first - 1, "x");
       set.SetLines("question.dat", lines);
       return std::vector<Expected>{{"question.dat", first, Effect::Subject, "картинка 3: 10 строк ситуации"}};
     }},
    {"question.dat without the last two terminators",
     [](const DataSet& set) {
       auto lines = set.Lines("question.dat");
       // The 24th goes first. With the 23rd gone, only 23 terminators would be left and the search
       // for the 24th would fail.
       lines.erase(lines.begin() + TerminatorLine(lines, 24) - 1);
       lines.erase(lines.begin() + TerminatorLine(lines, 23) - 1);
       set.SetLines("question.dat", lines);
       // With 22 terminators left, everything after the last of them belongs to picture 23, and
       // nothing remains for picture 24.
       return std::vector<Expected>{{"question.dat", 0, Effect::Subject, "у картинки 24 не будет текста"}};
     }},
    {"answer.dat one line short, an answer of 61 characters",
     [](const DataSet& set) {
       auto lines = set.Lines("answer.dat");
       lines.erase(lines.begin() + 30);
       lines[8] = std::string(61, 'x');
       set.SetLines("answer.dat", lines);
       return std::vector<Expected>{{"answer.dat", 9, Effect::Subject, "картинка 1, ответ 9 (m): 61 знаков"},
                                    {"answer.dat", 0, Effect::Subject, "215 строк ответов"}};
     }},
    {"answer.dat with text behind a Ctrl-Z",
     [](const DataSet& set) {
       auto lines = set.Lines("answer.dat");
       lines[100] = "\x1A" + lines[100];
       set.SetLines("answer.dat", lines);
       return std::vector<Expected>{{"answer.dat", 101, Effect::Form, "Ctrl-Z"},
                                    {"answer.dat", 0, Effect::Subject, "100 строк ответов"}};
     }},
    {"pictures too wide, too tall, cut short, missing",
     [](const DataSet& set) {
       set.SetPicture(2, Filled(441, 10, 1));
       // One row too many: of 221 rows the lowest is lost, which is the 1 in the expected message.
       set.SetPicture(3, Filled(16, 221, 1));
       const std::string picture = ReadFile(set.path() / "pic4.img");
       // A single missing byte already makes the picture unreadable for the program.
       set.SetBytes("pic4.img", picture.substr(0, picture.size() - 1));
       fs::remove(set.path() / "pic24.img");
       return std::vector<Expected>{{"pic2.img", 0, Effect::Subject, "не будет нарисована совсем"},
                                    {"pic3.img", 0, Effect::Subject, "нижние 1 строк"},
                                    {"pic4.img", 0, Effect::Stops, "ошибкой 100"},
                                    {"pic24.img", 0, Effect::Stops, "файла нет"}};
     }},
    {"pictures that show nothing, black meant as colour 0",
     [](const DataSet& set) {
       set.SetPicture(5, Filled(20, 20, 0));
       IndexedImage on_white = Filled(20, 20, 15);
       // One pixel of colour 0 on a field of 15 is enough for the finding; the picture before it,
       // all of colour 0, must get a different message.
       on_white.pixels[0] = 0;
       set.SetPicture(6, on_white);
       return std::vector<Expected>{{"pic5.img", 0, Effect::Subject, "картинки на экране не будет"},
                                    {"pic6.img", 0, Effect::Subject, "цветом 15"}};
     }},
    {"library header written !12, no closing header",
     [](const DataSet& set) {
       auto lines = set.Lines("interpre.doc");
       const int twelve = LineOf(lines, "! 12");
       // Without the blank the first digit is passed over and the header reads as 2. This one edit
       // gives three findings: the misread number, a second paragraph 2, and no paragraph 12.
       lines[static_cast<std::size_t>(twelve - 1)] = "!12";
       lines.pop_back();  // "! 99"
       set.SetLines("interpre.doc", lines);
       return std::vector<Expected>{{"interpre.doc", twelve, Effect::Report, "видит здесь номер 2"},
                                    {"interpre.doc", twelve, Effect::Report, "абзац 2 уже был"},
                                    {"interpre.doc", 0, Effect::Report, "нет абзацев с номерами 12"},
                                    {"interpre.doc", LineOf(lines, "! 40"), Effect::Form, "закрывающего"}};
     }},
    {"library paragraphs out of order, first line not a header",
     [](const DataSet& set) {
       auto lines = set.Lines("interpre.doc");
       const auto five = lines.begin() + LineOf(lines, "! 5") - 1;
       const auto six = lines.begin() + LineOf(lines, "! 6") - 1;
       // Copied before the erase, which invalidates both iterators. The range runs up to the
       // header of 6, so it holds the header and the text of paragraph 5.
       std::vector<std::string> paragraph5(five, six);
       lines.erase(five, six);
       // "! 8" is looked up after the erase, when the lines have moved up. The order becomes 6, 7,
       // 5, 8.
       lines.insert(lines.begin() + LineOf(lines, "! 8") - 1, paragraph5.begin(), paragraph5.end());
       lines.insert(lines.begin(), Cp866FromUtf8("Библиотека"));
       set.SetLines("interpre.doc", lines);
       return std::vector<Expected>{
           {"interpre.doc", 1, Effect::Report, "первая строка не заголовок"},
           {"interpre.doc", LineOf(lines, "! 5"), Effect::Form, "абзац 5 стоит после абзаца 7"}};
     }},
    {"melody with a word that is no number",
     [](const DataSet& set) {
       set.SetBytes("veldmus.dat", "440 2\r\n330 ab\r\n");
       return std::vector<Expected>{{"veldmus.dat", 2, Effect::Stops, "«ab» не целое число"}};
     }},
    {"melody of 89 notes",
     [](const DataSet& set) {
       std::string notes;
       for (int i = 0; i < 89; ++i) notes += "440 1\r\n";  // the final line end makes a 90th
       set.SetBytes("veldmus.dat", notes.substr(0, notes.size() - 2));
       return std::vector<Expected>{{"veldmus.dat", 0, Effect::Subject, "будет видно 9 букв из 10"}};
     }},
    {"svod.doc with records behind a Ctrl-Z",
     [](const DataSet& set) {
       // The mark stands 15 bytes from the end, inside the 128 bytes in which appending cuts the
       // file off at a Ctrl-Z, so the records behind it would be lost.
       set.SetBytes("svod.doc", "record\r\n\x1Amore records\r\n");
       return std::vector<Expected>{{"svod.doc", 0, Effect::Stops, "пропадут"}};
     }},
    {"results.csv that is not the program's table",
     [](const DataSet& set) {
       set.SetBytes("results.csv", "name;score\r\nIvanov;3\r\n");
       return std::vector<Expected>{{"results.csv", 1, Effect::Stops, "ошибкой 5"}};
     }},
    {"trials.csv whose header is results.csv's",
     [](const DataSet& set) {
       // A header that is right for the other table must still be refused here.
       set.SetBytes("trials.csv", ResultsHeaderLine());
       return std::vector<Expected>{{"trials.csv", 1, Effect::Stops, "ошибкой 5"}};
     }},
    {"svod.doc that is a directory",
     [](const DataSet& set) {
       fs::create_directory(set.path() / "svod.doc");
       return std::vector<Expected>{{"svod.doc", 0, Effect::Stops, "не читается"}};
     }},
    {"svod.doc whose last record was cut",
     [](const DataSet& set) {
       // The last record has no line end, which is how the check knows that it was cut.
       set.SetBytes("svod.doc", "record\r\n\r\n Fam");
       return std::vector<Expected>{{"svod.doc", 0, Effect::Form, "не закончена"}};
     }},
    {"svod.doc ending in NUL bytes",
     [](const DataSet& set) {
       // Built by count because a literal would end at its first NUL; the 7 returns in the
       // expected message.
       set.SetBytes("svod.doc", "record\r\n" + std::string(7, '\0'));
       return std::vector<Expected>{{"svod.doc", 0, Effect::Form, "7 нулевых байт"}};
     }},
    {"results.csv cut inside a quoted field",
     [](const DataSet& set) {
       // The header is whole and the last field opens a quote that never closes, so the finding
       // concerns the form and does not stop the program.
       set.SetBytes("results.csv", ResultsHeaderLine() + "0123456789abcdef0123456789abcdef;1;complete;;;\"Ива");
       return std::vector<Expected>{{"results.csv", 0, Effect::Form, "внутри поля в кавычках"}};
     }},
    {"reports that is a plain file",
     [](const DataSet& set) {
       set.SetBytes("reports", "not a folder");
       return std::vector<Expected>{{"reports", 0, Effect::Stops, "ошибка 5"}};
     }},
    {"results.csv a link that leads nowhere",
     [](const DataSet& set) {
       // An ordinary existence test follows the link and finds no file, so the check must tell a
       // dangling link from a results.csv that is simply not there yet.
       fs::create_symlink("nowhere/results.csv", set.path() / "results.csv");
       return std::vector<Expected>{{"results.csv", 0, Effect::Stops, "ошибка 5"}};
     }},
};

std::string Describe(const Findings& findings) { return FormatFindings(findings); }

// The base for the fault cases: they compare the exact number of findings, so an undamaged copy
// must give none.
TEST(DatasetCheck, ShippedSetIsSound) {
  DataSet set;
  // A summary ending in its text end mark is what the program itself leaves.
  set.SetBytes("svod.doc", "record\r\n\x1A");
  set.SetBytes("results.csv", ResultsHeaderLine());
  set.SetBytes("trials.csv", TableHeaderLine(TrialsColumns()));
  const Findings findings = CheckDataSet(set.path().string());
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}

TEST(DatasetCheck, EachFaultIsFoundAtItsPlaceWithWhatItChanges) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DataSet set;
    const std::vector<Expected> expected = c.break_it(set);
    const Findings findings = CheckDataSet(set.path().string());
    // ASSERT, not EXPECT, because the loop below indexes findings by the positions of expected. A
    // mismatch ends the whole test, and the cases after it do not run.
    ASSERT_EQ(findings.size(), expected.size()) << Describe(findings);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(findings[i].file, expected[i].file) << Describe(findings);
      EXPECT_EQ(findings[i].line, expected[i].line) << Describe(findings);
      EXPECT_EQ(findings[i].effect, expected[i].effect) << Describe(findings);
      EXPECT_NE(findings[i].message.find(expected[i].words), std::string::npos) << Describe(findings);
    }
  }
}

TEST(DatasetCheck, MelodyOfMoreThanNinetyFiveNotesLosesTheRest) {
  DataSet set;
  std::string notes;
  for (int i = 0; i < 100; ++i) notes += "440 1 ";
  // Drops the last blank so that the text ends with a number and holds exactly 100 notes, five
  // more than the program takes.
  set.SetBytes("veldmus.dat", notes.substr(0, notes.size() - 1));
  const Findings findings = CheckDataSet(set.path().string());
  ASSERT_EQ(findings.size(), 1u) << Describe(findings);
  EXPECT_NE(findings[0].message.find("100 нот, программа берёт первые 95"), std::string::npos);
}

TEST(DatasetCheck, CommandExitsOneWithFindingsAndZeroForASoundSet) {
  DataSet set;
  const std::string tool = std::string(VELD_BINARY_DIR) + "/tools/dataset/veldoransk-dataset";
  EXPECT_EQ(RunProgram(tool, set.path(), {"check"}).exit_code, 0) << "the current directory by default";
  fs::remove(set.path() / "pic7.img");
  // Run from another folder (never the shipped set's, which other tests copy at the same time).
  TempDir elsewhere;
  const ReplayResult result = RunProgram(tool, elsewhere.path(), {"check", set.path().string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.stdout_text.find("pic7.img: файла нет"), std::string::npos) << result.stdout_text;
  // 2 means that the folder could not be checked, as distinct from 1 for findings.
  EXPECT_EQ(RunProgram(tool, set.path(), {"check", "nowhere"}).exit_code, 2);
}

}  // namespace

}  // namespace veld

namespace veld {
namespace {

// The check warns of a Ctrl-Z in svod.doc exactly when appending the next
// record through the program's own file layer cuts bytes off: at every
// distance from the end up to the window and at none beyond it.
TEST(DatasetCheck, TheCtrlZWarningIsExactlyWhatAppendingCutsOff) {
  // The window is 128 bytes, as stored summaries have always been appended to.
  for (const std::size_t distance : {1, 2, 127, 128, 129, 178}) {
    SCOPED_TRACE("Ctrl-Z " + std::to_string(distance) + " bytes from the end");
    DataSet set;
    // The distance counts the mark itself: at 1 it is the last byte with nothing behind it, at 128
    // it has 127 bytes behind it.
    const std::string behind(distance - 1, 'q');
    // 302 bytes in front make the file longer than the window, so the marks at 129 and 178 really
    // lie outside it.
    const std::string before = std::string(300, 'r') + "\r\n";
    set.SetBytes("svod.doc", before + kTextEndMark + behind);
    set.SetBytes("results.csv", ResultsHeaderLine());
    bool warned = false;
    for (const Finding& finding : CheckDataSet(set.path().string())) {
      // Only a message about Ctrl-Z counts; the check may have other things to say about a file
      // whose last line is not finished.
      warned |= finding.file == "svod.doc" && finding.message.find("Ctrl-Z") != std::string::npos;
    }

    // The file is opened by its bare name, so the working directory must be the set's. Being
    // declared after `set`, this object is destroyed before it.
    ScopedChdir in_set(set.path());
    TextFile summary;
    TextAssign(summary, "svod.doc");
    TextAppend(summary);
    TextWriteLine(summary, "next");
    TextClose(summary);
    // The letter q occurs neither in the text before the mark nor in "next", so finding `behind`
    // proves that the tail survived. The file must be closed before it is read here.
    const bool cut_off = !behind.empty() && ReadFile(set.path() / "svod.doc").find(behind) == std::string::npos;

    EXPECT_EQ(warned, cut_off);
    // Fixes the window itself, so that the check and the file layer cannot agree on a wrong one:
    // 2, 127 and 128 cut the tail off, while 1, 129 and 178 do not.
    EXPECT_EQ(cut_off, distance > 1 && distance <= 128);
  }
}

}  // namespace
}  // namespace veld
