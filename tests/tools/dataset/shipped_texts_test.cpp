// The text data files the build ships have exactly the form the program reads:
// CP866 letters only, CR LF line ends, and lines that fit the screen.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/replay_harness.h"

namespace veld {

namespace {

std::string Shipped(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(VELD_BINARY_DIR) / "dataset" / name;
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << path << " is missing: build the data set (the default build target) first";
    return {};
  }
  return ReadFile(path);
}

// Splits a file into its lines; every line, the last included, must end in
// CR LF, and no CR or LF may stand alone.
std::vector<std::string> CrlfLines(const std::string& bytes, const std::string& name) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t cr = bytes.find('\r', start);
    const std::size_t lf = bytes.find('\n', start);
    if (cr == std::string::npos || lf != cr + 1) {
      ADD_FAILURE() << name << ": line " << lines.size() + 1 << " does not end in CR LF";
      return lines;
    }
    lines.push_back(bytes.substr(start, cr - start));
    start = lf + 1;
  }
  return lines;
}

// Only printable ASCII, Cyrillic letters and Ё/ё: a byte of the CP866 box
// drawing range would mean UTF-8 or another code page leaked in.
void ExpectTextBytes(const std::string& line, const std::string& where) {
  for (unsigned char byte : line) {
    const bool ascii = byte >= 0x20 && byte < 0x7F;
    const bool cyrillic = (byte >= 0x80 && byte <= 0xAF) || (byte >= 0xE0 && byte <= 0xF1);
    if (!ascii && !cyrillic) {
      ADD_FAILURE() << where << ": byte 0x" << std::hex << int{byte} << " is no CP866 letter";
      return;
    }
  }
}

TEST(ShippedTexts, AnswerFileHoldsNineFittingAnswersPerPicture) {
  const std::vector<std::string> lines = CrlfLines(Shipped("answer.dat"), "answer.dat");
  ASSERT_EQ(lines.size(), 216u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = "answer.dat line " + std::to_string(i + 1);
    EXPECT_FALSE(lines[i].empty()) << where;
    EXPECT_LE(lines[i].size(), 60u) << where << " does not fit the screen right of x = 160";
    ExpectTextBytes(lines[i], where);
  }
}

TEST(ShippedTexts, QuestionFileHoldsTwentyFourSituationsThatFitTheLeftColumn) {
  const std::vector<std::string> lines = CrlfLines(Shipped("question.dat"), "question.dat");
  int pictures = 0;
  int situation_lines = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = "question.dat line " + std::to_string(i + 1);
    if (!lines[i].empty() && lines[i][0] == '!') {
      EXPECT_EQ(lines[i], "!") << where;
      EXPECT_GE(situation_lines, 1) << "picture " << pictures + 1 << " has no situation text";
      ++pictures;
      situation_lines = 0;
      continue;
    }
    ++situation_lines;
    EXPECT_LE(situation_lines, 9) << "picture " << pictures + 1 << " has too many situation lines";
    EXPECT_LE(lines[i].size(), 19u) << where << " runs into the answer column";
    ExpectTextBytes(lines[i], where);
  }
  EXPECT_EQ(pictures, 24);
  EXPECT_EQ(situation_lines, 0) << "lines after the last terminator";
}

// The number a header carries for the report writer: columns 3 and 4, the
// field being column 3 alone when column 4 is blank or missing.
int HeaderNumber(const std::string& line) {
  const char c3 = line.size() >= 3 ? line[2] : ' ';
  const char c4 = line.size() >= 4 ? line[3] : ' ';
  std::string field = c4 == ' ' ? std::string(1, c3) : std::string{c3, c4};
  if (field.front() == ' ') field.erase(0, 1);
  if (field.empty()) return 0;
  for (char c : field) {
    if (c < '0' || c > '9') return 0;
  }
  return std::stoi(field);
}

TEST(ShippedTexts, LibraryHoldsParagraphsOneToFortyInOrderAndIsClosed) {
  const std::vector<std::string> lines = CrlfLines(Shipped("interpre.doc"), "interpre.doc");
  ASSERT_FALSE(lines.empty());
  std::vector<int> numbers;
  std::vector<int> sizes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string where = "interpre.doc line " + std::to_string(i + 1);
    if (!lines[i].empty() && lines[i][0] == '!') {
      numbers.push_back(HeaderNumber(lines[i]));
      sizes.push_back(0);
      continue;
    }
    ASSERT_FALSE(numbers.empty()) << where << " stands before the first header";
    ++sizes.back();
    EXPECT_FALSE(lines[i].empty()) << where;
    EXPECT_LE(lines[i].size(), 78u) << where;
    ExpectTextBytes(lines[i], where);
  }
  ASSERT_EQ(numbers.size(), 41u) << "40 paragraphs and the closing header";
  for (int n = 1; n <= 40; ++n) {
    EXPECT_EQ(numbers[n - 1], n) << "header " << n;
    EXPECT_GE(sizes[n - 1], 3) << "paragraph " << n;
    EXPECT_LE(sizes[n - 1], 8) << "paragraph " << n;
  }
  EXPECT_GT(numbers.back(), 40) << "the closing header must end paragraph 40";
  EXPECT_EQ(sizes.back(), 0) << "nothing may follow the closing header";
}

struct Note {
  long frequency_hz;
  long duration_units;
};

// The title's reading: integers separated by bytes up to 32, taken in pairs
// while the file is not at its end, so a final line end adds a note 0 0.
std::vector<Note> ReadMelody(const std::string& bytes) {
  std::vector<Note> notes;
  std::size_t pos = 0;
  const auto next = [&]() -> long {
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) <= 32) ++pos;
    const std::size_t start = pos;
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) > 32) ++pos;
    if (start == pos) return 0;
    const std::string word = bytes.substr(start, pos - start);
    std::size_t used = 0;
    const long value = std::stol(word, &used);
    EXPECT_EQ(used, word.size()) << "\"" << word << "\" is no integer";
    return value;
  };
  while (pos < bytes.size()) {
    const long frequency = next();
    notes.push_back({frequency, next()});
  }
  return notes;
}

TEST(ShippedTexts, MelodyDrawsAllTitleLettersInAboutTwentySeconds) {
  const std::string bytes = Shipped("veldmus.dat");
  CrlfLines(bytes, "veldmus.dat");
  EXPECT_EQ(bytes.find('\x1A'), std::string::npos);
  const std::vector<Note> notes = ReadMelody(bytes);
  // 90 notes draw all ten letters (one per ninth note); the table holds 95.
  EXPECT_GE(notes.size(), 90u);
  EXPECT_LE(notes.size(), 95u);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back().frequency_hz, 0) << "the final line end adds a silent note";
  long total_ms = 0;
  for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
    SCOPED_TRACE("note " + std::to_string(i + 1));
    EXPECT_GE(notes[i].frequency_hz, 200);
    EXPECT_LE(notes[i].frequency_hz, 1500);
    EXPECT_GE(notes[i].duration_units, 1);
    // Nothing silences the speaker between notes: a repeated note would
    // merge with the one before it.
    if (i > 0) {
      EXPECT_NE(notes[i].frequency_hz, notes[i - 1].frequency_hz);
    }
    total_ms += notes[i].duration_units * 140;
  }
  EXPECT_GE(total_ms, 15000);
  EXPECT_LE(total_ms, 25000);
}

}  // namespace

}  // namespace veld
