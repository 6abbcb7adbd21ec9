// The codebook's rows: one per column of each table, in the header's order,
// with the scoring's norms, low marks and keys beside their columns.
#include "output/codebook.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/results_table.h"
#include "output/trials_table.h"

namespace veld {

namespace {

std::map<std::string, std::string> Named(const std::vector<std::string>& row) {
  std::map<std::string, std::string> named;
  for (std::size_t i = 0; i < row.size(); ++i) named[CodebookColumns()[i]] = row[i];
  return named;
}

TEST(Codebook, ARowPerColumnOfEachTableInTheHeadersOrder) {
  const auto rows = CodebookRows(ProgramCodebookTables());
  std::vector<std::string> results, trials;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), CodebookColumns().size());
    auto field = Named(row);
    (field["table"] == "results.csv" ? results : trials).push_back(field["variable"]);
    EXPECT_FALSE(field["label_ru"].empty() || field["label_en"].empty() || field["type"].empty()) << field["variable"];
  }
  EXPECT_EQ(results, ResultsColumns());
  EXPECT_EQ(trials, TrialsColumns());
}

// The norms and low marks beside the counts and sums, each item's GCR key
// and accusation mark beside its answer column, labels that name the item.
TEST(Codebook, TheScoringsConstantsAsData) {
  std::map<std::string, std::map<std::string, std::string>> results;
  for (const auto& row : CodebookRows(ProgramCodebookTables())) {
    if (row[0] == "results.csv") results[row[2]] = Named(row);
  }
  const struct {
    const char* variable;
    const char* norm;
    const char* low_mark;
  } norms[] = {{"E'", "3", ""},     {"E", "5", "2"},     {"e", "5", "3"}, {"I'", "1", ""},  {"I", "3", "1"},
               {"i", "5", "3"},     {"M'", "3", "1"},    {"M", "3", "1"}, {"m", "1", ""},   {"E_line", "12", ""},
               {"I_line", "8", ""}, {"M_line", "9", ""}, {"OD", "8", ""}, {"ED", "13", ""}, {"NP", "9", ""}};
  for (const auto& n : norms) {
    EXPECT_EQ(results[n.variable]["norm"], n.norm) << n.variable;
    EXPECT_EQ(results[n.variable]["low_mark"], n.low_mark) << n.variable;
  }
  EXPECT_EQ(results["q1"]["gcr_key"], "M' E M");
  EXPECT_EQ(results["q1"]["accusation_item"], "0");
  EXPECT_EQ(results["q17"]["gcr_key"], "");
  EXPECT_EQ(results["q17"]["accusation_item"], "1");
  EXPECT_EQ(results["q2"]["accusation_item"], "1");
  int accusation_items = 0, key_items = 0;
  for (int k = 1; k <= 24; ++k) {
    accusation_items += results["q" + std::to_string(k)]["accusation_item"] == "1";
    key_items += !results["q" + std::to_string(k)]["gcr_key"].empty();
    EXPECT_EQ(results["rt" + std::to_string(k)]["accusation_item"], "") << "only the answers carry the keys";
  }
  EXPECT_EQ(accusation_items, 8);
  EXPECT_EQ(key_items, 14);
  EXPECT_EQ(results["rt7"]["label_en"], "response time, item 7");
  EXPECT_EQ(results["rt7"]["unit"], "ms");
  EXPECT_EQ(results["gcr_pct"]["unit"], "percent");
}

}  // namespace

}  // namespace veld
