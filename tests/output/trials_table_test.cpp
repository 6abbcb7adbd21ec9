// The rows of trials.csv, built from a subject's record alone.
#include "output/trials_table.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/wall_clock.h"

namespace veld {

namespace {

std::map<std::string, std::string> Named(const std::vector<std::string>& row) {
  std::map<std::string, std::string> named;
  for (std::size_t i = 0; i < row.size() && i < TrialsColumns().size(); ++i) named[TrialsColumns()[i]] = row[i];
  return named;
}

TEST(TrialsTable, TheHeaderNamesTheColumnsInTheirOrder) {
  std::string names;
  for (const std::string& name : TrialsColumns()) names += (names.empty() ? "" : ";") + name;
  EXPECT_EQ(names, "run_id;subject;item;shown_at;answered_at;rt_ms;position;factor;moves;keys_ahead;gcr_key;gcr_match");
  ASSERT_EQ(TrialsColumnDefinitions().size(), TrialsColumns().size());
  for (const ColumnDefinition& column : TrialsColumnDefinitions()) {
    EXPECT_FALSE(column.label_ru.empty() || column.label_en.empty() || column.type.empty()) << column.name;
  }
}

// Item by item: the menu line and factor of the code, the times to the
// millisecond (no shown_at for an answer typed ahead), the GCR key of the
// picture and whether the answer agrees with it.
TEST(TrialsTable, ARowPerAnsweredItem) {
  SubjectResult subject;
  subject.run_id = "0123456789abcdef0123456789abcdef";
  subject.subject_number = 3;
  subject.protocol = "wtIm";  // pictures 1..4
  const WallTime t0 = *ParseIso8601("2026-12-23T10:00:00+03:00");
  const auto at = [&](std::int64_t ms) { return WallTime{t0.unix_ms + ms, t0.utc_offset_min}; };
  subject.response_times_ms = {1500, 0, 42, 7};
  subject.trials = {
      {at(0), at(1500), 3, 0},
      {std::nullopt, at(1500), 0, 1},  // typed ahead: never shown before its Enter
      {at(1500), at(1542), 1, 0},
      {at(1542), at(1549), 11, 2},
  };
  const auto rows = TrialsRows(subject);
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) ASSERT_EQ(row.size(), TrialsColumns().size());
  auto first = Named(rows[0]);
  EXPECT_EQ(first["run_id"], subject.run_id);
  EXPECT_EQ(first["subject"], "3");
  EXPECT_EQ(first["item"], "1");
  EXPECT_EQ(first["shown_at"], "2026-12-23T10:00:00.000+03:00");
  EXPECT_EQ(first["answered_at"], "2026-12-23T10:00:01.500+03:00");
  EXPECT_EQ(first["rt_ms"], "1500");
  EXPECT_EQ(first["position"], "7");
  EXPECT_EQ(first["factor"], "M'");
  EXPECT_EQ(first["moves"], "3");
  EXPECT_EQ(first["keys_ahead"], "0");
  EXPECT_EQ(first["gcr_key"], "M' E M");
  EXPECT_EQ(first["gcr_match"], "1");

  auto second = Named(rows[1]);
  EXPECT_EQ(second["shown_at"], "");
  EXPECT_EQ(second["rt_ms"], "0");
  EXPECT_EQ(second["position"], "1");
  EXPECT_EQ(second["keys_ahead"], "1");
  EXPECT_EQ(second["gcr_key"], "I");
  EXPECT_EQ(second["gcr_match"], "0") << "picture 2 takes only I";

  auto third = Named(rows[2]);
  EXPECT_EQ(third["factor"], "I");
  EXPECT_EQ(third["gcr_key"], "") << "picture 3 is not in the key";
  EXPECT_EQ(third["gcr_match"], "");
  EXPECT_EQ(Named(rows[3])["position"], "9");
  EXPECT_EQ(Named(rows[3])["moves"], "11");
}

// Every picture's key as the scoring holds it; a protocol scored from
// paper has no trials and so no rows.
TEST(TrialsTable, TheKeyOfEveryPictureAndNoRowsWithoutTrials) {
  const std::map<int, std::string> key = {{1, "M' E M"}, {2, "I"},    {5, "i"},   {6, "e"},   {7, "E"},
                                          {10, "E"},     {12, "E m"}, {13, "e"},  {15, "E'"}, {16, "E I"},
                                          {18, "E' e"},  {19, "I"},   {22, "M'"}, {24, "M'"}};
  for (int picture = 1; picture <= 24; ++picture) {
    EXPECT_EQ(GcrKeyFactors(picture), key.count(picture) ? key.at(picture) : "") << "picture " << picture;
  }
  SubjectResult paper;
  paper.protocol = std::string(24, 'E');
  EXPECT_TRUE(TrialsRows(paper).empty());
}

}  // namespace

}  // namespace veld
