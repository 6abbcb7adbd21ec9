// Every two paragraphs the interpretation rules can put into one report must
// have been read side by side and found consistent. library_pairs.txt lists
// the pairs so read; a pair the rules can choose together that is not listed
// fails here and prints itself, so that a change of the library or of the
// rules cannot put an unread combination in front of a psychologist.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scoring/interpretation.h"
#include "scoring/scoring_helpers.h"
#include "scoring/tally.h"

namespace veld {
namespace {

using Pair = std::pair<int, int>;
using PairSet = std::set<Pair>;

// Each pair once, lower paragraph first; the protocols that first chose it
// are kept for the message.
using Found = std::map<Pair, std::string>;

std::string Describe(const FactorCounts& counts) {
  static const char* const kNames[9] = {"E'", "E", "e", "I'", "I", "i", "M'", "M", "m"};
  std::string text;
  for (std::size_t f = 1; f <= 9; ++f) {
    if (counts[f] == 0) continue;
    if (!text.empty()) text += ' ';
    text += kNames[f - 1] + std::to_string(counts[f]);
  }
  return text;
}

void Score(const ResponseProtocol& protocol, Found& found) {
  RunState state;
  state.Protocol = protocol;
  TallyFactors(state);
  ChooseInterpretations(state);
  // The report copies slots 1..27.
  std::set<int> chosen;
  for (std::size_t slot = 1; slot <= 27; ++slot) {
    if (state.Slots[slot] != 0) chosen.insert(state.Slots[slot]);
  }
  for (int a : chosen) {
    for (int b : chosen) {
      if (a < b && found.count(Pair{a, b}) == 0) found.emplace(Pair{a, b}, Describe(state.Counts));
    }
  }
}

// A protocol drawn with uneven weights per factor, so that raised and low
// counts of every factor are common.
ResponseProtocol WeightedProtocol(std::mt19937& random) {
  std::uint32_t weights[9];
  std::uint32_t sum = 0;
  while (sum == 0) {
    sum = 0;
    for (std::uint32_t& w : weights) sum += (w = random() % 8);
  }
  ResponseProtocol protocol;
  for (std::size_t picture = 1; picture <= 24; ++picture) {
    std::uint32_t pick = random() % sum;
    std::size_t f = 0;
    while (pick >= weights[f]) pick -= weights[f++];
    protocol[picture] = kResponseCodes[f];
  }
  return protocol;
}

// All 24 answers spread over a few factors at random cut points: profiles
// where most factors are absent, which the weighted draw seldom gives.
ResponseProtocol ConcentratedProtocol(std::mt19937& random) {
  std::vector<std::size_t> active;
  while (active.empty()) {
    for (std::size_t f = 0; f < 9; ++f) {
      if (random() % 3 == 0) active.push_back(f);
    }
  }
  std::vector<int> cuts = {0, 24};
  for (std::size_t j = 1; j < active.size(); ++j) cuts.push_back(static_cast<int>(random() % 25));
  std::sort(cuts.begin(), cuts.end());
  ResponseProtocol protocol;
  std::size_t picture = 1;
  for (std::size_t j = 0; j < active.size(); ++j) {
    for (int n = cuts[j]; n < cuts[j + 1]; ++n) protocol[picture++] = kResponseCodes[active[j]];
  }
  return protocol;
}

// The profiles of the worked examples and the profiles whose reports were
// read in full.
const Nine kExamples[] = {
    {3, 3, 3, 3, 3, 3, 2, 2, 2}, {4, 6, 6, 3, 0, 0, 0, 0, 5}, {0, 1, 2, 2, 5, 6, 4, 4, 0}, {2, 4, 8, 1, 1, 8, 0, 0, 0},
    {6, 2, 2, 2, 2, 4, 2, 2, 2}, {0, 6, 4, 1, 2, 4, 2, 4, 1}, {4, 6, 2, 1, 2, 4, 1, 4, 0}, {4, 4, 3, 3, 0, 7, 0, 1, 2},
};

Found SampledPairs() {
  Found found;
  for (ResponseCode code : kResponseCodes) {
    ResponseProtocol protocol;
    for (std::size_t picture = 1; picture <= 24; ++picture) protocol[picture] = code;
    Score(protocol, found);
  }
  for (const Nine& counts : kExamples) Score(ProtocolWithCounts(counts), found);
  std::mt19937 random(15);
  for (int run = 0; run < 10000; ++run) {
    Score(WeightedProtocol(random), found);
    Score(ConcentratedProtocol(random), found);
  }
  return found;
}

// "N: a b c" lists the pairs (N, a), (N, b), (N, c); "#" starts a comment.
PairSet ReadTable() {
  const std::string path = std::string(VELD_SOURCE_DIR) + "/tests/tools/dataset/library_pairs.txt";
  std::ifstream file(path);
  EXPECT_TRUE(file) << path << " cannot be read";
  PairSet pairs;
  std::string line;
  int line_number = 0;
  while (std::getline(file, line)) {
    ++line_number;
    line = line.substr(0, line.find('#'));
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      EXPECT_EQ(line.find_first_not_of(" \t\r"), std::string::npos) << path << ":" << line_number << ": no \"N:\"";
      continue;
    }
    const int first = std::stoi(line.substr(0, colon));
    std::istringstream rest(line.substr(colon + 1));
    int second = 0;
    while (rest >> second) {
      EXPECT_LT(first, second) << path << ":" << line_number << ": list the pair under its lower paragraph";
      pairs.insert({std::min(first, second), std::max(first, second)});
    }
  }
  return pairs;
}

// The pairs missing from the table, in the table's own form.
std::string Unread(const Found& found, const PairSet& table) {
  std::ostringstream text;
  for (const auto& [pair, counts] : found) {
    if (table.count(pair) == 0) text << pair.first << ": " << pair.second << "    # e.g. " << counts << "\n";
  }
  return text.str();
}

TEST(LibraryPairs, EveryPairChosenTogetherHasBeenRead) {
  const PairSet table = ReadTable();
  const Found found = SampledPairs();
  // The draws must reach well into the table, or they would check little.
  EXPECT_GT(found.size(), table.size() * 9 / 10) << "the sampled profiles reach only " << found.size() << " pairs";
  const std::string unread = Unread(found, table);
  EXPECT_TRUE(unread.empty()) << "paragraphs chosen together that nobody has read side by side "
                                 "(read them, settle the texts, then add the lines to library_pairs.txt):\n"
                              << unread;
}

// Every protocol of 24 answers, as counts: 10,518,300 profiles, about 20 s
// in an optimised build. Run it after a change of the rules, with
// --gtest_also_run_disabled_tests, to keep the table exactly the pairs the
// rules can choose.
TEST(LibraryPairs, DISABLED_TableIsExactlyThePairsOfAllProfiles) {
  const PairSet table = ReadTable();
  Found found;
  Nine counts{};
  const std::function<void(std::size_t, int)> spread = [&](std::size_t factor, int left) {
    if (factor == 8) {
      counts[8] = left;
      Score(ProtocolWithCounts(counts), found);
      return;
    }
    for (int n = 0; n <= left; ++n) {
      counts[factor] = n;
      spread(factor + 1, left - n);
    }
  };
  spread(0, 24);
  EXPECT_EQ(Unread(found, table), "");
  std::ostringstream never;
  for (const Pair& pair : table) {
    if (found.count(pair) == 0) never << pair.first << ": " << pair.second << "\n";
  }
  EXPECT_EQ(never.str(), "") << "pairs in the table that no profile chooses";
}

}  // namespace

}  // namespace veld
