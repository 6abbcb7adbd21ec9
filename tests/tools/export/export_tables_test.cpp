// The export's pure parts: the questionnaire answers as analysis uses them,
// text made fit for a cell, lines read within a bound, the portable names,
// and the pseudonym key's stable codes.
#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cell_text.h"
#include "export_variables.h"
#include "output/portable_names.h"
#include "pseudonyms.h"
#include "questionnaire.h"

namespace veld {

namespace {

// The three readers take an answer whole or not at all. Extra words, as in "около 1990", give no
// value rather than a guess, while outer spaces and letter case do not matter where the tables
// show them.
TEST(Questionnaire, BirthYearSexAndDateAsTyped) {
  const std::pair<const char*, std::optional<int>> years[] = {
      {"1990", 1990},           {" 1990 г. ", 1990},    {"1990г", 1990},
      {"1990 года", 1990},      {"1990 Г.", 1990},      {"90", std::nullopt},
      {"1990-й", std::nullopt}, {"0000", std::nullopt}, {"около 1990", std::nullopt},
      {"", std::nullopt},       {"19901", std::nullopt}};
  for (const auto& [answer, year] : years) EXPECT_EQ(ReadBirthYear(answer), year) << answer;

  // М is listed in Cyrillic and in Latin: they look alike but are different characters, and both
  // must give m. An answer outside the known words gives an empty code, even a near one such as
  // "м." with its full stop.
  const std::pair<const char*, const char*> sexes[] = {{"м", "m"},   {"М", "m"},       {" муж ", "m"}, {"Мужской", "m"},
                                                       {"M", "m"},   {"male", "m"},    {"ж", "f"},     {"Ж", "f"},
                                                       {"жен", "f"}, {"ЖЕНСКИЙ", "f"}, {"F", "f"},     {"Female", "f"},
                                                       {"м.", ""},   {"мужчина", ""},  {"", ""},       {"x", ""}};
  for (const auto& [answer, code] : sexes) EXPECT_EQ(SexCode(answer), code) << answer;

  // A two-digit year is completed here, 26 to 2026 and 95 to 1995, although ReadBirthYear refuses
  // "90". Both separators must be the same, and the day must exist in its month, so 29 February
  // passes for 2024 and fails for 2026.
  const std::pair<const char*, std::optional<CalendarDate>> dates[] = {{"23.12.2026", CalendarDate{2026, 12, 23}},
                                                                       {"23.12.26", CalendarDate{2026, 12, 23}},
                                                                       {"1.2.95", CalendarDate{1995, 2, 1}},
                                                                       {"23/12/2026", CalendarDate{2026, 12, 23}},
                                                                       {"2026-12-23", CalendarDate{2026, 12, 23}},
                                                                       {"29.02.2024", CalendarDate{2024, 2, 29}},
                                                                       {"29.02.2026", std::nullopt},
                                                                       {"32.01.2026", std::nullopt},
                                                                       {"23.12", std::nullopt},
                                                                       {"23.12/2026", std::nullopt},
                                                                       {"00.00.0000", std::nullopt},
                                                                       {"вчера", std::nullopt}};
  for (const auto& [answer, date] : dates) EXPECT_EQ(ReadDateAnswer(answer), date) << answer;
}

TEST(Questionnaire, TheTestDateAndTheAge) {
  // The start when there is one; a paper protocol's date answer otherwise.
  EXPECT_EQ(TestDate("2026-12-23T10:00:00+03:00", "01.01.2000"), (CalendarDate{2026, 12, 23}));
  EXPECT_EQ(TestDate("", "01.03.2025"), (CalendarDate{2025, 3, 1}));
  // The text has the right shape and is still refused, and with no date answer to fall back on
  // there is no test date.
  EXPECT_EQ(TestDate("0000-01-01T00:00:00+00:00", ""), std::nullopt) << "year 0000 is no date";
  // Just the birth year is known, so the age is the difference of the years, 2026 - 1990 = 36,
  // even on 1 January. A negative difference, as for 2030 below, gives no age.
  EXPECT_EQ(AgeAtTest(1990, CalendarDate{2026, 1, 1}), 36);
  EXPECT_EQ(AgeAtTest(std::nullopt, CalendarDate{2026, 1, 1}), std::nullopt);
  EXPECT_EQ(AgeAtTest(1990, std::nullopt), std::nullopt);
  EXPECT_EQ(AgeAtTest(2030, CalendarDate{2026, 1, 1}), std::nullopt) << "born after the test";
  EXPECT_EQ(IsoDate({2026, 3, 9}), "2026-03-09");
}

TEST(CellText, IllFormedTextIsRepairedAndLongTextCut) {
  struct Case {
    std::string in, out;
    bool replaced, cut;
  };
  // Each bad byte becomes its own U+FFFD, so the overlong pair gives two. The text with a NUL is
  // built with its length, 6 + 1 + 6 = 13 bytes, because a plain literal would end at the NUL. The
  // literal with \x01 is split before b, which would otherwise be read as another hex digit.
  const Case cases[] = {
      {"Иванов", "Иванов", false, false},
      {"Ив\xFF\xFEнов", "Ив\xEF\xBF\xBD\xEF\xBF\xBDнов", true, false},
      {std::string("Ива\0нов", 13), "Ива\xEF\xBF\xBDнов", true, false},
      {"\xD0", "\xEF\xBF\xBD", true, false},                  // a sequence cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", true, false},  // an overlong '/'
      {"a\x01"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       true, false},  // XML 1.0 cannot carry it
      {"tab\tand\r\nlines", "tab\tand\r\nlines", false, false},
  };
  for (const Case& c : cases) {
    // FitForCell changes its argument in place, so it works on a copy of the constant case.
    std::string text = c.in;
    const CellTextRepair repair = FitForCell(text);
    EXPECT_EQ(text, c.out);
    EXPECT_EQ(repair.replaced, c.replaced) << c.out;
    EXPECT_EQ(repair.cut, c.cut);
  }
  std::string long_text;
  for (int i = 0; i < 40000; ++i) long_text += "ж";
  const CellTextRepair repair = FitForCell(long_text);
  EXPECT_TRUE(repair.cut);
  // The letter takes two bytes, so 32,767 characters are 65,534 bytes. A cut by bytes would keep
  // half as many and could split a letter.
  EXPECT_EQ(long_text.size(), kCellCharacters * 2) << "cut at 32,767 characters, not bytes";
}

TEST(CellText, ALineIsReadWithinItsBound) {
  // The first line is 3 MiB, beyond the limit. Its excess is dropped up to the line break, so the
  // next call starts cleanly at "next" instead of in the middle of the x's.
  std::istringstream in(std::string(3 << 20, 'x') + "\nnext\nlast");
  std::string line;
  bool too_long = false;
  ASSERT_TRUE(GetBoundedLine(in, line, kLineBytesLimit, too_long));
  EXPECT_TRUE(too_long);
  EXPECT_EQ(line.size(), kLineBytesLimit);
  ASSERT_TRUE(GetBoundedLine(in, line, kLineBytesLimit, too_long));
  EXPECT_EQ(line, "next");
  // The flag is set anew by each call, so it does not carry over from the long line.
  EXPECT_FALSE(too_long);
  // A last line without a line break still counts as a line; false comes on the call after it.
  ASSERT_TRUE(GetBoundedLine(in, line, kLineBytesLimit, too_long));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(GetBoundedLine(in, line, kLineBytesLimit, too_long));
}

TEST(ExportVariables, PortableNamesAreWhatSpssAndStataAccept) {
  std::set<std::string> seen;
  for (const ExportVariable& v : ExportVariables()) {
    SCOPED_TRACE(v.name);
    ASSERT_FALSE(v.portable_name.empty());
    EXPECT_LE(v.portable_name.size(), 32u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(v.portable_name[0])));
    // SPSS treats names that differ in case alone as the same, so uniqueness is checked on the
    // lower-case form. Plain E and e would collide there, which is why the letter columns get
    // longer portable names such as E_OD.
    std::string folded;
    for (const char c : v.portable_name) {
      // The cast is needed because these functions are undefined for negative char values.
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_');
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(seen.insert(folded).second) << "unique regardless of case";
    EXPECT_FALSE(v.label_ru.empty());
  }
  EXPECT_EQ(PortableName("E'"), "E_OD");
  EXPECT_EQ(PortableName("I"), "I_ED");
  EXPECT_EQ(PortableName("m"), "M_NP");
  EXPECT_EQ(PortableName("E_line"), "E_line");
  EXPECT_EQ(ExportVariables()[ColumnIndex("q3")].label_ru, "фактор ответа, ситуация 3");
}

// Builds an entry with an empty first field, since the codes are handed out by Assign. The last
// field, run_id and subject joined by a semicolon, is the identity by which the test asks for a
// code.
KeyEntry Subject(const std::string& run_id, const std::string& subject, const std::string& started) {
  return {"", "name" + subject, run_id, subject, started, "results.csv", subject, run_id + ";" + subject};
}

TEST(Pseudonyms, CodesFollowTheStartWhateverTheOrderAndAKeyKeepsThem) {
  const std::vector<KeyEntry> subjects = {
      Subject(std::string(32, 'b'), "1", "2026-12-23T10:00:00+03:00"),                       // 07:00 UTC: first
      Subject(std::string(32, 'a'), "2", "2026-12-23T09:00:00+00:00"),                       // 09:00 UTC
      Subject(std::string(32, 'a'), "1", "2026-12-23T09:00:00+00:00"), Subject("", "", ""),  // no start: last
  };
  PseudonymKey forward, backward;
  forward.Assign(subjects);
  // The same subjects in reverse must get the same codes, so the order in which files are read
  // cannot matter.
  backward.Assign({subjects.rbegin(), subjects.rend()});
  for (const KeyEntry& s : subjects) EXPECT_EQ(forward.CodeOf(s.identity), backward.CodeOf(s.identity));
  // Starts are compared as instants: 10:00 at +03:00 is 07:00 UTC and precedes 09:00 UTC, though
  // its text sorts later.
  EXPECT_EQ(forward.CodeOf(subjects[0].identity), "S0001");
  // Two subjects share a start and a run_id, so the subject number decides: 1 gets S0002 and 2
  // gets S0003.
  EXPECT_EQ(forward.CodeOf(subjects[2].identity), "S0002");
  EXPECT_EQ(forward.CodeOf(subjects[1].identity), "S0003");
  EXPECT_EQ(forward.CodeOf(subjects[3].identity), "S0004");

  // Read back, a newcomer who started first still gets the next code.
  std::istringstream text(forward.Text());
  PseudonymKey again;
  std::string error;
  ASSERT_TRUE(again.Read(text, error)) << error;
  const KeyEntry early = Subject(std::string(32, 'c'), "1", "2020-01-01T00:00:00+00:00");
  again.Assign({subjects[1], early});
  EXPECT_EQ(again.CodeOf(subjects[1].identity), "S0003");
  // Four codes are already in the key, so the newcomer gets the fifth. Sorting it in by its 2020
  // start would renumber people whose codes are already in use.
  EXPECT_EQ(again.CodeOf(early.identity), "S0005");
  EXPECT_EQ(again.CodeOf(subjects[3].identity), "S0004") << "those not in this export stay in the key";

  // A results.csv header shares run_id and subject with the key's data, so Read must tell the two
  // kinds of file apart and refuse this one.
  std::istringstream results("\xEF\xBB\xBFrun_id;subject;status\r\n");
  PseudonymKey not_a_key;
  EXPECT_FALSE(not_a_key.Read(results, error));
  EXPECT_NE(error.find("не ключ"), std::string::npos);
}

}  // namespace

}  // namespace veld
