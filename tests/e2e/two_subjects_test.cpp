// Two subjects in one run, end to end through veldoransk-replay on fixture files.
#include <string>

#include <gtest/gtest.h>

#include "platform/pc/cp866.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

// Builds the exact bytes expected for one subject in svod.doc: name, sums and factors lines, then
// an empty line. The whole text is converted to CP866, so results can be joined and compared byte
// for byte.
std::string Record(const std::string& name, const std::string& sums, const std::string& factors) {
  return Cp866FromUtf8(" Фамилия      : " + name + "\r\n" + sums + "\r\n" + factors + "\r\n\r\n");
}

TEST(TwoSubjectsTest, SecondSubjectStartsAfreshAndBothRecordsAreKept) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  // An earlier run's record stays in front of the new ones.
  const std::string earlier = Cp866FromUtf8(" Фамилия      : Ранее\r\n") + "...\r\n\r\n";
  // The trailing 0x1A is the DOS end-of-file mark. The expected file below lacks it, so new
  // records must replace the mark rather than follow it.
  WriteFile(dir / "svod.doc", earlier + "\x1A");

  std::string script = ScriptToFirstItem({"Иванов", "1970", "сред", "м", "01/02/26"});
  // Taken before any answer key, as is the second snapshot, so both show the highlight at its
  // starting position and can be compared as bytes.
  script += "snap first-item-1.png\n";
  for (int item = 1; item <= 24; ++item) script += "key Enter\n";  // every answer at position 1: t
  // After y and a file name the run goes on to another subject; the first report is later read
  // from ivanov.doc, the second from report.doc.
  script += "key y\ntype ivanov.doc\nkey Enter\n";
  // Second subject: no title this time.
  script += "key Enter\ntype Петрова\nkey Enter\ntype 1985\nkey Enter\nkey Enter\ntype ж\nkey Enter\nkey Enter\n";
  script += "snap first-item-2.png\n";
  // Four Downs move the highlight from position 1 to 5, whose code is I, so all 24 answers count
  // under I, Линия И and Тип ED.
  for (int item = 1; item <= 24; ++item) script += "key Down\nkey Down\nkey Down\nkey Down\nkey Enter\n";  // I
  script += "key n\n";

  const ReplayResult result = RunReplay(dir.path(), script);
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;

  EXPECT_EQ(ReadFile(dir / "first-item-1.png"), ReadFile(dir / "first-item-2.png"))
      << "the second subject's first item shows the first lines of the item files again";
  EXPECT_EQ(ReadFile(dir / "svod.doc"),
            earlier +
                Record("Иванов", "Линия Е= 24  Линия И= 0  Линия М= 0  Тип OD= 24  Тип ED= 0  Тип NP= 0",
                       "E\"=24  E=0  e=0  I\"=0  I=0  i=0  M\"=0  M=0  k=0") +
                Record("Петрова", "Линия Е= 0  Линия И= 24  Линия М= 0  Тип OD= 0  Тип ED= 24  Тип NP= 0",
                       "E\"=0  E=0  e=0  I\"=0  I=24  i=0  M\"=0  M=0  k=0"));
  const std::string first_report = ReadFile(dir / "ivanov.doc");
  const std::string second_report = ReadFile(dir / "report.doc");
  EXPECT_NE(first_report.find(Cp866FromUtf8(" Фамилия      : Иванов\r\n")), std::string::npos);
  EXPECT_NE(second_report.find(Cp866FromUtf8(" Фамилия      : Петрова\r\n")), std::string::npos);
  EXPECT_NE(second_report.find(Cp866FromUtf8(" Пол          : ж\r\n")), std::string::npos);
  // The bare Enter after 1985 in the script gives this empty field.
  EXPECT_NE(second_report.find(Cp866FromUtf8(" Образование  : \r\n")), std::string::npos) << "an empty answer";
}

TEST(TwoSubjectsTest, EscInTheAnswerMenuLeavesNoRecordAndKeepsEarlierOnes) {
  TempDir dir;
  WriteFixtureDataSet(dir.path());
  WriteFile(dir / "svod.doc", "kept\r\n");
  std::string script = ScriptToFirstItem();
  // Two items are answered and Esc comes at the third, so a partly completed run must leave
  // neither a record nor a report.
  script += "key Enter\nkey Enter\nkey Esc\n";
  const ReplayResult result = RunReplay(dir.path(), script);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(ReadFile(dir / "svod.doc"), "kept\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "report.doc"));
}

}  // namespace

}  // namespace veld
