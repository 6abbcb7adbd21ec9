// The data set builder turns good sources into the program's files and
// refuses, naming file and line, every source the program would show or read
// wrongly.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "item_files.h"
#include "library_file.h"
#include "melody_file.h"
#include "platform/pc/cp866.h"
#include "source_text.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

// The order is the menu order the builder expects, so the index fixes the answer's number: "e" at
// index 2 stands before "Ответ 3" in the fixture and is menu position 3 in the out-of-order
// message. The cases below search for such label and number pairs, so a reordering here breaks
// their lookups.
const char* const kLabels[] = {"E′", "E", "e", "I′", "I", "i", "M′", "M", "m"};

// A valid item source as lines: picture n has two situation lines and nine answers.
std::vector<std::string> ItemSourceLines() {
  std::vector<std::string> lines = {"# fixture"};
  for (int n = 1; n <= 24; ++n) {
    lines.push_back("picture " + std::to_string(n));
    lines.push_back("> Ситуация " + std::to_string(n));
    lines.push_back("> ещё строка");
    for (int k = 0; k < 9; ++k) lines.push_back(std::string(kLabels[k]) + ": Ответ " + std::to_string(k + 1));
    lines.push_back("");
  }
  return lines;
}

// Repeats whole strings rather than chars, because a Cyrillic letter takes two bytes in UTF-8 and
// the std::string fill constructor repeats a single byte.
std::string Repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Ends the last line with a line feed too, so line i of the vector is source line i + 1 and the
// builders' line numbers can be compared with LineOf.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The 1-based source line of the first line equal to `text` after `from`.
int LineOf(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
  // `from` is used as a 0-based index, so passing a 1-based line number starts the search on the
  // line after it. That is how LineOf(lines, "m: Ответ 9", LineOf(lines, "picture 9")) finds
  // picture 9's own answer although all pictures share the same answer texts.
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i] == text) return static_cast<int>(i) + 1;
  }
  ADD_FAILURE() << "no line \"" << text << "\"";
  return 0;
}

// The nine answers are the same for all 24 pictures, so the file is 216 CR LF lines in CP866, with
// no labels and nothing between pictures.
std::string ExpectedAnswerFile() {
  std::string answers;
  for (int n = 1; n <= 24; ++n) {
    for (int k = 1; k <= 9; ++k) answers += Cp866FromUtf8("Ответ " + std::to_string(k)) + "\r\n";
  }
  return answers;
}

TEST(DatasetTool, GoodItemSourceGivesTheProgramsTwoFiles) {
  // The edits sit on the permitted limits: 19 characters in a situation line and 60 in an answer.
  // The refusal test takes 20 and 61, so the two tests together pin both boundaries.
  std::vector<std::string> lines = ItemSourceLines();
  // An empty situation line keeps its row; the ASCII label E' is the same as E′.
  lines.insert(lines.begin() + LineOf(lines, "picture 2"), ">");
  // LineOf gives a 1-based line, hence the - 1 when the result indexes the vector. Inserting
  // without the - 1, as for the ">" above, places the new line just after the one found.
  lines[LineOf(lines, "I′: Ответ 4", LineOf(lines, "picture 3")) - 1] = "I': Ответ 4";
  // Lengths count characters, not the two UTF-8 bytes of a Cyrillic letter.
  lines[LineOf(lines, "> ещё строка", LineOf(lines, "picture 24")) - 1] = "> " + Repeated("ю", 19);
  lines[LineOf(lines, "m: Ответ 9", LineOf(lines, "picture 24")) - 1] = "m: " + Repeated("я", 60);
  const BuiltItemFiles files = BuildItemFiles("items.txt", Joined(lines));
  std::string questions;
  for (int n = 1; n <= 24; ++n) {
    // The inserted ">" comes first in picture 2's situation, so its text starts with a bare CR LF.
    // A line holding just "!" closes each situation in the built file.
    questions += Cp866FromUtf8((n == 2 ? "\r\n" : "") + ("Ситуация " + std::to_string(n)) + "\r\n" +
                               (n == 24 ? Repeated("ю", 19) : "ещё строка") + "\r\n!\r\n");
  }
  EXPECT_EQ(files.question_dat, questions);
  std::string answers = ExpectedAnswerFile();
  // The file ends with "Ответ 9" and CR LF, 7 + 2 = 9 bytes, because CP866 has one byte per
  // character. Replacing 7 bytes from size - 9 swaps the text and keeps the line end.
  answers.replace(answers.size() - 9, 7, Cp866FromUtf8(Repeated("я", 60)));
  EXPECT_EQ(files.answer_dat, answers);
}

// One way to spoil a valid source. `damage` edits the lines in place and returns the 1-based line
// the error must name, counted in the source after the edit; `message` is a fragment the error
// text must contain.
struct ItemFault {
  const char* name;
  std::function<int(std::vector<std::string>&)> damage;  // returns the line to be named
  const char* message;
};

TEST(DatasetTool, RefusesBadItemSources) {
  const std::vector<ItemFault> faults = {
      {"situation line of 20 characters",
       [](auto& lines) {
         const int line = LineOf(lines, "> Ситуация 3");
         // Twenty letters are 40 bytes in UTF-8, so the count of 20 in the message also shows that
         // characters are measured.
         lines[line - 1] = "> " + Repeated("ж", 20);
         return line;
       },
       "has 20 characters, at most 19"},
      {"answer of 61 characters",
       [](auto& lines) {
         const int line = LineOf(lines, "M: Ответ 8", LineOf(lines, "picture 7"));
         lines[line - 1] = "M: " + std::string(61, 'x');
         return line;
       },
       "has 61 characters, at most 60"},
      {"eight answers",
       [](auto& lines) {
         const int header = LineOf(lines, "picture 5");
         lines.erase(lines.begin() + LineOf(lines, "m: Ответ 9", header) - 1);
         // A missing answer has no line of its own, so the picture's header is named. The erased
         // line lies below the header, so the number found before the erasure still holds.
         return header;
       },
       "picture 5 has 8 answers"},
      {"ten answers",
       [](auto& lines) {
         const int line = LineOf(lines, "m: Ответ 9", LineOf(lines, "picture 9"));
         lines.insert(lines.begin() + line, "m: Ещё один");
         // The extra answer goes in right after the ninth, which makes it line + 1, and that tenth
         // answer is the one to be named.
         return line + 1;
       },
       "more than nine answers"},
      {"answers out of order",
       [](auto& lines) {
         const int line = LineOf(lines, "e: Ответ 3", LineOf(lines, "picture 2"));
         // lines[line - 1] is "e" and lines[line] the "I′" after it. Once swapped, "I′" stands on
         // `line`, where "e" was due.
         std::swap(lines[line - 1], lines[line]);
         return line;
       },
       "answer e (menu position 3) expected, found \"I′\""},
      {"ten situation lines",
       [](auto& lines) {
         const int line = LineOf(lines, "> ещё строка", LineOf(lines, "picture 4"));
         // Picture 4 already has two situation lines. Eight more after the second make ten, and
         // the tenth, the first beyond the limit of nine, stands on line + 8.
         lines.insert(lines.begin() + line, 8, "> и ещё");
         return line + 8;
       },
       "more than 9 situation lines"},
      {"character without a CP866 code",
       [](auto& lines) {
         const int line = LineOf(lines, "E: Ответ 2", LineOf(lines, "picture 11"));
         lines[line - 1] = "E: Ну вот — опять!";
         return line;
       },
       "U+2014"},
      {"invalid UTF-8",
       [](auto& lines) {
         const int line = LineOf(lines, "> Ситуация 12");
         // 0xD0 opens a two-byte sequence, but the line feed added by Joined follows it instead of
         // a continuation byte.
         lines[line - 1] = "> Ситуация \xD0";
         return line;
       },
       "invalid UTF-8"},
      {"situation line that would end the situation",
       [](auto& lines) {
         const int line = LineOf(lines, "> ещё строка", LineOf(lines, "picture 6"));
         // A line starting with "!" closes a situation in the built file, so this text would cut
         // picture 6 short.
         lines[line - 1] = "> !Стоп";
         return line;
       },
       "must not begin with \"!\""},
      {"picture skipped",
       [](auto& lines) {
         const int line = LineOf(lines, "picture 15");
         // The number 16 now occurs twice, but the error must name the first place where the
         // sequence breaks.
         lines[line - 1] = "picture 16";
         return line;
       },
       "picture 15 expected"},
  };
  for (const ItemFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // A fresh source for each case keeps one case's damage out of the next.
    std::vector<std::string> lines = ItemSourceLines();
    const int line = fault.damage(lines);
    try {
      BuildItemFiles("items.txt", Joined(lines));
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& error) {
      EXPECT_EQ(error.line(), line) << error.what();
      EXPECT_NE(std::string(error.what()).find(fault.message), std::string::npos) << error.what();
      // rfind with position 0 can match at the start alone, so this requires the message to begin
      // with file and line.
      EXPECT_EQ(std::string(error.what()).rfind("items.txt:" + std::to_string(line) + ": ", 0), 0u) << error.what();
    }
  }
  std::vector<std::string> short_source = ItemSourceLines();
  // Keeps the lines before the header of picture 24. The remaining 23 pictures are well formed, so
  // the refusal comes from their number.
  short_source.resize(LineOf(short_source, "picture 24") - 1);
  EXPECT_THROW(BuildItemFiles("items.txt", Joined(short_source)), SourceError) << "23 pictures";
}

std::vector<std::string> LibrarySourceLines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 40; ++n) {
    lines.push_back("! " + std::to_string(n));
    lines.push_back("   Абзац " + std::to_string(n) + ", первая строка.");
    lines.push_back("Вторая строка.");
    lines.push_back("Третья строка.");
  }
  lines.push_back("! 99");
  return lines;
}

TEST(DatasetTool, GoodLibrarySourceKeepsItsFormAndIndents) {
  const std::string library = BuildLibraryFile("interpre.txt", Joined(LibrarySourceLines()));
  // Ten bytes: "! 1" with CR LF is 5, the indent 3 and the two CP866 letters 2. The indent must
  // survive the build unchanged.
  EXPECT_EQ(library.substr(0, 7 + 3), Cp866FromUtf8("! 1\r\n   Аб"));
  EXPECT_NE(library.find("! 12\r\n"), std::string::npos);
  EXPECT_EQ(library.substr(library.size() - 6), "! 99\r\n");
  EXPECT_EQ(LibraryHeaderNumber("! 12"), 12);
  // The number is read from column 3 on, so without the blank the 1 falls in the skipped column
  // and 2 is left. Trailing characters that are no digits give 0, as "! 7a" shows.
  EXPECT_EQ(LibraryHeaderNumber("!12"), 2) << "column 2 is not looked at";
  EXPECT_EQ(LibraryHeaderNumber("!  7"), 7);
  EXPECT_EQ(LibraryHeaderNumber("! 7a"), 0);
}

TEST(DatasetTool, RefusesBadLibrarySources) {
  struct Fault {
    const char* name;
    std::function<int(std::vector<std::string>&)> damage;
    const char* message;
  };
  const std::vector<Fault> faults = {
      {"line of 79 characters",
       [](auto& lines) {
         const int line = LineOf(lines, "! 20") + 2;
         lines[line - 1] = std::string(79, 'x');
         return line;
       },
       "has 79 characters, at most 78"},
      {"paragraph missing",
       [](auto& lines) {
         const int line = LineOf(lines, "! 12");
         // Removes four lines, the header and its three lines of text, so that "! 13" moves up to
         // the line where "! 12" stood.
         lines.erase(lines.begin() + line - 1, lines.begin() + line + 3);
         return line;
       },
       "header \"! 12\" expected, found \"! 13\""},
      {"header the program reads as another number",
       [](auto& lines) {
         const int line = LineOf(lines, "! 12");
         lines[line - 1] = "!12";
         return line;
       },
       "reads it as paragraph 2"},
      {"paragraph of two lines",
       [](auto& lines) {
         const int line = LineOf(lines, "! 30");
         // `line` is 1-based, so as an index it points to the first text line below the header;
         // two of the three remain.
         lines.erase(lines.begin() + line);
         return line;
       },
       "paragraph 30 has 2 lines"},
      {"paragraph of nine lines",
       [](auto& lines) {
         const int line = LineOf(lines, "! 8");
         // Six lines added to the three already there make nine. The fault concerns the whole
         // paragraph, so its header is the line named.
         lines.insert(lines.begin() + line, 6, "Ещё строка.");
         return line;
       },
       "paragraph 8 has 9 lines"},
      {"character without a CP866 code",
       [](auto& lines) {
         const int line = LineOf(lines, "! 33") + 1;
         lines[line - 1] = "   «Ничего страшного»";
         return line;
       },
       "U+00AB"},
      {"text after the closing header",
       [](auto& lines) {
         lines.push_back("Лишняя строка.");
         return static_cast<int>(lines.size());
       },
       "nothing may follow"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    std::vector<std::string> lines = LibrarySourceLines();
    const int line = fault.damage(lines);
    try {
      BuildLibraryFile("interpre.txt", Joined(lines));
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& error) {
      EXPECT_EQ(error.line(), line) << error.what();
      EXPECT_NE(std::string(error.what()).find(fault.message), std::string::npos) << error.what();
    }
  }
  std::vector<std::string> unclosed = LibrarySourceLines();
  // Drops the closing "! 99"; all 40 paragraphs stay complete.
  unclosed.pop_back();
  EXPECT_THROW(BuildLibraryFile("interpre.txt", Joined(unclosed)), SourceError);
}

std::string MelodySource(int notes) {
  // The names cover a natural, a sharp, a flat and a trailing comment. The comment line and blank
  // line in front must not count as notes.
  static const char* const kNames[] = {"A4 2", "D5 1", "F#5 2  # comment", "Bb4 1"};
  std::string text = "# tune\n\n";
  for (int i = 0; i < notes; ++i) text += std::string(kNames[i % 4]) + "\n";
  return text;
}

TEST(DatasetTool, MelodyIsCountedAsTheTitleReadsIt) {
  // Equal temperament from A4 = 440 Hz, rounded to whole hertz: C5 is 523.25 and becomes 523. A
  // name that is no note, such as H4, gives 0.
  EXPECT_EQ(NoteFrequencyHz("A4"), 440);
  EXPECT_EQ(NoteFrequencyHz("C5"), 523);
  EXPECT_EQ(NoteFrequencyHz("F#5"), 740);
  EXPECT_EQ(NoteFrequencyHz("Bb3"), 233);
  EXPECT_EQ(NoteFrequencyHz("H4"), 0);

  const std::string melody = BuildMelodyFile("melody.txt", MelodySource(89));
  // Three lines of 7 bytes each. The third shows that the comment after "F#5 2" does not reach the
  // built file.
  EXPECT_EQ(melody.substr(0, 21), "440 2\r\n587 1\r\n740 2\r\n");
  std::vector<MelodyNote> notes;
  ASSERT_TRUE(ReadMelodyNotes(melody, notes));
  EXPECT_EQ(notes.size(), 90u) << "89 pairs and the note the final line end adds";
  EXPECT_NO_THROW(BuildMelodyFile("melody.txt", MelodySource(94)));
  // The limits apply to the count as read back, one more than the pairs written. The accepted 89
  // and 94 pairs give 90 and 95 notes; 88 and 95 pairs give 89 and 96 and are refused.
  for (int count : {88, 95}) {
    SCOPED_TRACE(count);
    try {
      BuildMelodyFile("melody.txt", MelodySource(count));
      ADD_FAILURE() << "accepted";
    } catch (const SourceError& error) {
      EXPECT_NE(std::string(error.what()).find("gives " + std::to_string(count + 1) + " notes"), std::string::npos)
          << error.what();
    }
  }
  try {
    BuildMelodyFile("melody.txt", "A4 2\nH4 2\n");
    ADD_FAILURE() << "accepted";
  } catch (const SourceError& error) {
    EXPECT_EQ(error.line(), 2);
  }
  // With 90 pairs the note count is within the limits, so the refusal must come from the duration
  // of 300.
  EXPECT_THROW(BuildMelodyFile("melody.txt", MelodySource(89) + "A4 300\n"), SourceError) << "16-bit wait";
}

// The build runs the command-line tool: a refused source must fail the build
// with the place named, and leave no data file of an earlier build behind.
TEST(DatasetTool, CommandFailsAndRemovesStaleFilesOnABadSource) {
  TempDir dir;
  std::vector<std::string> lines = ItemSourceLines();
  lines.erase(lines.begin() + LineOf(lines, "m: Ответ 9", LineOf(lines, "picture 20")) - 1);
  WriteFile(dir / "items.txt", Joined(lines));
  // Both outputs exist beforehand, so their absence after the failed run shows that the tool
  // removed them.
  WriteFile(dir / "question.dat", "stale");
  WriteFile(dir / "answer.dat", "stale");
  const std::string tool = std::string(VELD_BINARY_DIR) + "/tools/dataset/veldoransk-dataset";
  // Without this check a missing binary would also give a non-zero status and look like the
  // refusal expected below.
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  // The shell strips the single quotes, which keep a path with blanks in one piece. Standard error
  // goes to a file so that the message can be read back.
  const std::string command = "'" + tool + "' items '" + (dir / "items.txt").string() + "' '" +
                              (dir / "question.dat").string() + "' '" + (dir / "answer.dat").string() + "' 2>'" +
                              (dir / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  EXPECT_NE(status, 0);
  const std::string message = ReadFile(dir / "stderr.txt");
  EXPECT_NE(message.find("items.txt:" + std::to_string(LineOf(lines, "picture 20")) + ": picture 20 has 8 answers"),
            std::string::npos)
      << message;
  EXPECT_FALSE(std::filesystem::exists(dir / "question.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "answer.dat"));

  WriteFile(dir / "items.txt", Joined(ItemSourceLines()));
  // The same command succeeds once the source is good, so the earlier failure was due to the
  // source and not to the command line.
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "stderr.txt");
  EXPECT_EQ(ReadFile(dir / "answer.dat"), ExpectedAnswerFile());
}

}  // namespace

}  // namespace veld
