#include "scoring/tally.h"

#include <array>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "scoring_helpers.h"

namespace veld {

namespace {

std::string Repeat(const std::string& pattern) {
  std::string bytes;
  while (bytes.size() < 24) bytes += pattern;
  return bytes.substr(0, 24);
}

// A state whose outputs hold leftovers of an earlier subject.
RunState StaleState(const std::string& bytes) {
  RunState state;
  for (std::size_t f = 1; f <= 9; ++f) state.Counts[f] = 7;
  for (std::size_t t = 1; t <= 6; ++t) state.Totals[t] = 7;
  state.AccusationSensitivity = 55.5;
  state.GroupConformity = 55.5;
  state.Protocol = ProtocolOf(bytes);
  return state;
}

struct TallyCase {
  const char* name;
  std::string protocol;
  Nine counts;
  std::array<int, 6> totals;  // lines E, I, M, then types OD, ED, NP
  double accusation;
  double conformity;
};

TEST(TallyFactors, CountsTotalsAndIndices) {
  std::string one_invalid = Repeat("E");
  one_invalid[6] = 'x';  // picture 7
  const std::string no_codes = Repeat(std::string("TSWxX ?1\xff\x89", 10) + std::string(1, '\0'));

  const TallyCase cases[] = {
      {"24 x E", Repeat("E"), {0, 24, 0, 0, 0, 0, 0, 0, 0}, {24, 0, 0, 0, 24, 0}, 100.0, 35.714285714285715},
      {"24 x t", Repeat("t"), {24, 0, 0, 0, 0, 0, 0, 0, 0}, {24, 0, 0, 24, 0, 0}, 0.0, 14.285714285714285},
      {"24 x w", Repeat("w"), {0, 0, 0, 0, 0, 0, 24, 0, 0}, {0, 0, 24, 24, 0, 0}, 0.0, 21.428571428571427},
      {"nine codes in order", Repeat("tEesIiwMm"), {3, 3, 3, 3, 3, 3, 2, 2, 2}, {9, 9, 6, 8, 8, 8}, 25.0, 0.0},
      // Upper and lower case are different factors.
      {"EeIiMm", Repeat("EeIiMm"), {0, 4, 4, 0, 4, 4, 0, 4, 4}, {8, 8, 8, 0, 12, 12}, 37.5, 21.428571428571427},
      // Picture 7 scores for neither index once it holds no code.
      {"one byte outside the codes",
       one_invalid,
       {0, 23, 0, 0, 0, 0, 0, 0, 0},
       {23, 0, 0, 0, 23, 0},
       87.5,
       28.57142857142857},
      {"no codes at all", no_codes, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0.0, 0.0},
  };
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunState state = StaleState(c.protocol);
    TallyFactors(state);
    for (std::size_t f = 1; f <= 9; ++f) EXPECT_EQ(state.Counts[f], c.counts[f - 1]) << "factor " << f;
    for (std::size_t t = 1; t <= 6; ++t) EXPECT_EQ(state.Totals[t], c.totals[t - 1]) << "total " << t;
    EXPECT_EQ(state.AccusationSensitivity, c.accusation);
    EXPECT_EQ(state.GroupConformity, c.conformity);
  }
}

// What one answer on one picture scores, each picture alone among bytes
// that are no codes.
struct PictureRole {
  int picture;
  bool accusation;               // an E or I answer here counts for sensitivity
  const char* conformity_codes;  // the answers that score a GCR point here
};

TEST(TallyFactors, EachPictureScoresOnlyWhereItsKeySays) {
  const PictureRole roles[] = {
      {1, false, "wEM"}, {2, true, "I"},  {3, false, ""},   {4, false, ""},   {5, true, "i"},  {6, false, "e"},
      {7, true, "E"},    {8, false, ""},  {9, false, ""},   {10, true, "E"},  {11, false, ""}, {12, false, "Em"},
      {13, false, "e"},  {14, false, ""}, {15, false, "t"}, {16, true, "EI"}, {17, true, ""},  {18, false, "te"},
      {19, true, "I"},   {20, false, ""}, {21, true, ""},   {22, false, "w"}, {23, false, ""}, {24, false, "w"},
  };
  const std::string answers = "tEesIiwMmTx";
  for (const PictureRole& role : roles) {
    for (const char answer : answers) {
      SCOPED_TRACE(std::string("picture ") + std::to_string(role.picture) + " answer " + answer);
      std::string bytes = Repeat("?");
      bytes[role.picture - 1] = answer;
      RunState state = StaleState(bytes);
      TallyFactors(state);
      const bool accused = role.accusation && (answer == 'E' || answer == 'I');
      const bool conforms = std::string(role.conformity_codes).find(answer) != std::string::npos;
      EXPECT_EQ(state.AccusationSensitivity, accused ? 12.5 : 0.0);
      EXPECT_EQ(state.GroupConformity, conforms ? 7.142857142857142 : 0.0);
    }
  }
}

TEST(TallyFactors, AccusationHalvesAreExact) {
  struct HalfCase {
    std::set<int> pictures;  // answered alternately E and I; the rest M
    double expected;
  };
  const HalfCase cases[] = {
      {{17}, 12.5},
      {{21, 2, 5}, 37.5},
      {{2, 5, 7, 10, 16}, 62.5},
      {{2, 5, 7, 10, 16, 19, 21}, 87.5},
      {{2, 5, 7, 10, 16, 17, 19, 21}, 100.0},
  };
  for (const HalfCase& c : cases) {
    std::string bytes = Repeat("M");
    bool e_next = true;
    for (const int picture : c.pictures) {
      bytes[picture - 1] = e_next ? 'E' : 'I';
      e_next = !e_next;
    }
    RunState state = StaleState(bytes);
    TallyFactors(state);
    EXPECT_EQ(state.AccusationSensitivity, c.expected) << c.pictures.size() << " pictures";
  }
}

TEST(TallyFactors, ConformityDividesBeforeItMultiplies) {
  // p / 14 * 100 and p * 100 / 14 differ in the last bit for these p; the
  // stored value is the first.
  const struct {
    int points;
    double expected;
  } cases[] = {
      {1, 7.142857142857142}, {2, 14.285714285714285}, {4, 28.57142857142857}, {8, 57.14285714285714}, {14, 100.0}};
  const int key_pictures[] = {2, 5, 6, 7, 10, 12, 13, 15, 16, 18, 19, 22, 24, 1};
  const char key_answers[] = {'I', 'i', 'e', 'E', 'E', 'm', 'e', 't', 'I', 't', 'I', 'w', 'w', 'w'};
  for (const auto& c : cases) {
    std::string bytes = Repeat("s");  // s scores nowhere
    for (int n = 0; n < c.points; ++n) bytes[key_pictures[n] - 1] = key_answers[n];
    RunState state = StaleState(bytes);
    TallyFactors(state);
    EXPECT_EQ(state.GroupConformity, c.expected) << c.points << " points";
  }
}

}  // namespace

}  // namespace veld
