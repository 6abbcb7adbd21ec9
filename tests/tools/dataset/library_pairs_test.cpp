// The interpretation library may say only what the counts show. The rules
// choose paragraphs from the counts alone, so a paragraph's text must hold for
// every protocol that prints it, not just for the typical one.
// library_pairs.txt states, for every paragraph, the condition under which
// the rules print it, and what its text claims, each claim tied to its words.
// Checked here against the program's own scoring, over many protocols:
//   - the stated condition holds exactly when the paragraph is printed;
//   - every claim holds in every protocol that prints it, the answers also
//     placed so as to crowd or empty the accusation pictures;
//   - every claim's words stand in the paragraph, and every sentence of the
//     paragraph carries at least one claim;
//   - every two paragraphs printed together have been read side by side.
#include <algorithm>
#include <cctype>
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
#include "tools/dataset/library_table.h"

namespace veld {
namespace {

using library_table::Table;

std::string ReadText(const std::string& relative) {
  const std::string path = std::string(VELD_SOURCE_DIR) + "/" + relative;
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path << " cannot be read";
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The library source's paragraphs, each as one line of text: its lines
// stripped and joined with single blanks.
std::map<int, std::string> Paragraphs(const std::string& source) {
  std::map<int, std::string> paragraphs;
  std::istringstream lines(source);
  std::string line;
  int number = -1;
  while (std::getline(lines, line)) {
    line = library_table::Trim(line);
    if (!line.empty() && line[0] == '!') {
      number = std::stoi(line.substr(1));
      paragraphs[number];
      continue;
    }
    if (number < 0 || line.empty()) continue;
    std::string& text = paragraphs[number];
    if (!text.empty()) text += ' ';
    text += line;
  }
  return paragraphs;
}

// A paragraph's sentences: up to a full stop followed by a blank or the end.
std::vector<std::string> Sentences(const std::string& text) {
  std::vector<std::string> sentences;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] == '.' && (pos + 1 == text.size() || text[pos + 1] == ' ')) {
      sentences.push_back(text.substr(start, pos + 1 - start));
      start = pos + 2;
    }
  }
  if (start < text.size()) sentences.push_back(text.substr(start));
  return sentences;
}

const Table& TheTable() {
  static const Table table = library_table::ReadTable(ReadText("tests/tools/dataset/library_pairs.txt"));
  return table;
}

// The accusation pictures, as the program's own tally counts them: an E
// answer alone on an accusation picture raises the sensitivity.
const std::vector<std::size_t>& AccusationPictures() {
  static const std::vector<std::size_t> pictures = [] {
    std::vector<std::size_t> found;
    for (std::size_t picture = 1; picture <= 24; ++picture) {
      RunState state;
      for (std::size_t p = 1; p <= 24; ++p) state.Protocol[p] = p == picture ? 'E' : 'M';
      TallyFactors(state);
      if (state.AccusationSensitivity > 0) found.push_back(picture);
    }
    return found;
  }();
  return pictures;
}

std::string Describe(const std::vector<int>& builtins, bool with_accusations) {
  static const char* const kNames[9] = {"E'", "E", "e", "I'", "I", "i", "M'", "M", "m"};
  std::string text;
  for (std::size_t f = 0; f < 9; ++f) {
    if (builtins[f] == 0) continue;
    if (!text.empty()) text += ' ';
    text += kNames[f] + std::to_string(builtins[f]);
  }
  if (with_accusations) {
    text += " (on the accusation pictures:";
    for (std::size_t f = 0; f < 9; ++f) {
      if (builtins[15 + f] != 0) text += std::string(" ") + kNames[f] + std::to_string(builtins[15 + f]);
    }
    text += ")";
  }
  return text;
}

// The values the table reads, from a scored protocol.
std::vector<int> Builtins(const RunState& state) {
  std::vector<int> values(library_table::kBuiltins, 0);
  for (std::size_t f = 1; f <= 9; ++f) values[f - 1] = state.Counts[f];
  for (std::size_t t = 1; t <= 6; ++t) values[8 + t] = state.Totals[t];
  for (std::size_t picture : AccusationPictures()) {
    const int factor = FactorOf(state.Protocol[picture]);
    if (factor != 0) ++values[14 + static_cast<std::size_t>(factor)];
  }
  return values;
}

std::set<int> Printed(const RunState& state) {
  // The report copies slots 1..27.
  std::set<int> printed;
  for (std::size_t slot = 1; slot <= 27; ++slot) {
    if (state.Slots[slot] != 0) printed.insert(state.Slots[slot]);
  }
  return printed;
}

// Collects what the scored protocols show: the first protocol that breaks
// each condition or claim, and the pairs printed together.
class Findings {
 public:
  explicit Findings(const Table& table) : table_(table) {}

  // Scores one set of counts. The rules read the counts only; the claims
  // that speak of accusation pictures are tried with the answers placed
  // in order, and with each factor put first on, or kept off, those pictures.
  void Score(const Nine& counts) {
    RunState state;
    state.Protocol = ProtocolWithCounts(counts);
    TallyFactors(state);
    ChooseInterpretations(state);
    const std::set<int> printed = Printed(state);
    const std::vector<int> values = table_.Values(Builtins(state));
    // Placing costs most of the time, and few claims need it.
    std::vector<std::vector<int>> placed;
    const bool needs_placing = std::any_of(printed.begin(), printed.end(), [&](int number) {
      const auto entry = table_.entries.find(number);
      return entry != table_.entries.end() &&
             std::any_of(entry->second.claims.begin(), entry->second.claims.end(),
                         [](const auto& claim) { return claim.expr->reads_accusations; });
    });
    for (std::size_t f = 0; needs_placing && f < 9; ++f) {
      if (counts[f] == 0) continue;
      for (bool first : {true, false}) placed.push_back(table_.Values(Builtins(Placed(counts, f, first))));
    }
    Check(printed, values, placed);
  }

  // Scores one protocol as it stands.
  void Score(const ResponseProtocol& protocol) {
    RunState state;
    state.Protocol = protocol;
    TallyFactors(state);
    ChooseInterpretations(state);
    Check(Printed(state), table_.Values(Builtins(state)), {});
  }

  std::string Faults() const {
    std::ostringstream text;
    for (const auto& [key, message] : faults_) text << message << "\n";
    return text.str();
  }
  const std::map<std::pair<int, int>, std::string>& Pairs() const { return pairs_; }
  long profiles() const { return profiles_; }
  long printed_count(int paragraph) const {
    const auto found = printed_.find(paragraph);
    return found == printed_.end() ? 0 : found->second;
  }

 private:
  static RunState Placed(const Nine& counts, std::size_t factor, bool on_accusations) {
    const std::vector<std::size_t>& accused = AccusationPictures();
    std::vector<std::size_t> order;
    for (std::size_t p = 1; p <= 24; ++p) {
      const bool is_accused = std::find(accused.begin(), accused.end(), p) != accused.end();
      if (is_accused == on_accusations) order.push_back(p);
    }
    for (std::size_t p = 1; p <= 24; ++p) {
      if (std::find(order.begin(), order.end(), p) == order.end()) order.push_back(p);
    }
    RunState state;
    for (std::size_t p = 1; p <= 24; ++p) state.Protocol[p] = '?';
    std::size_t next = 0;
    for (int n = 0; n < counts[factor]; ++n) state.Protocol[order[next++]] = kResponseCodes[factor];
    for (std::size_t f = 0; f < 9; ++f) {
      if (f == factor) continue;
      for (int n = 0; n < counts[f]; ++n) state.Protocol[order[next++]] = kResponseCodes[f];
    }
    TallyFactors(state);
    return state;
  }

  void Fault(const std::string& key, const std::string& message) {
    if (faults_.count(key) == 0) faults_.emplace(key, message);
  }

  void Check(const std::set<int>& printed, const std::vector<int>& values,
             const std::vector<std::vector<int>>& placed) {
    ++profiles_;
    for (const auto& [number, entry] : table_.entries) {
      const bool stated = entry.when && library_table::Evaluate(*entry.when, values) != 0;
      const bool is_printed = printed.count(number) != 0;
      if (stated != is_printed) {
        Fault("when " + std::to_string(number), "paragraph " + std::to_string(number) + ": \"when " +
                                                    entry.when_source + "\" is " + (stated ? "true" : "false") +
                                                    " but the rules " + (is_printed ? "print" : "do not print") +
                                                    " it, for " + Describe(values, false));
      }
      if (!is_printed) continue;
      ++printed_[number];
      for (const auto& claim : entry.claims) {
        const auto breaks = [&](const std::vector<int>& v) { return library_table::Evaluate(*claim.expr, v) == 0; };
        const std::vector<int>* broken = breaks(values) ? &values : nullptr;
        if (broken == nullptr && claim.expr->reads_accusations) {
          for (const auto& v : placed) {
            if (breaks(v)) {
              broken = &v;
              break;
            }
          }
        }
        if (broken == nullptr) continue;
        Fault("claim " + std::to_string(number) + " " + std::to_string(claim.line),
              "paragraph " + std::to_string(number) + " claims " + claim.source + " (\"" + claim.words +
                  "\"), false for " + Describe(*broken, claim.expr->reads_accusations));
      }
    }
    for (int a : printed) {
      for (int b : printed) {
        if (a < b && pairs_.count({a, b}) == 0) pairs_.emplace(std::pair{a, b}, Describe(values, false));
      }
    }
  }

  const Table& table_;
  std::map<std::string, std::string> faults_;
  std::map<std::pair<int, int>, std::string> pairs_;
  std::map<int, long> printed_;
  long profiles_ = 0;
};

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
Nine ConcentratedCounts(std::mt19937& random) {
  std::vector<std::size_t> active;
  while (active.empty()) {
    for (std::size_t f = 0; f < 9; ++f) {
      if (random() % 3 == 0) active.push_back(f);
    }
  }
  std::vector<int> cuts = {0, 24};
  for (std::size_t j = 1; j < active.size(); ++j) cuts.push_back(static_cast<int>(random() % 25));
  std::sort(cuts.begin(), cuts.end());
  Nine counts{};
  for (std::size_t j = 0; j < active.size(); ++j) counts[active[j]] = cuts[j + 1] - cuts[j];
  return counts;
}

// The three line sums given, each spread over its three factors at random:
// ties of the lines (8, 8, 8) and lines exactly at their norms included.
Nine LinesCounts(int line_e, int line_i, std::mt19937& random) {
  const int lines[3] = {line_e, line_i, 24 - line_e - line_i};
  Nine counts{};
  for (std::size_t line = 0; line < 3; ++line) {
    const int a = static_cast<int>(random() % static_cast<unsigned>(lines[line] + 1));
    const int b = static_cast<int>(random() % static_cast<unsigned>(lines[line] - a + 1));
    int parts[3] = {a, b, lines[line] - a - b};
    std::shuffle(parts, parts + 3, random);
    for (std::size_t k = 0; k < 3; ++k) counts[line * 3 + k] = parts[k];
  }
  return counts;
}

// The profiles of the worked examples and of the reports read in full.
const Nine kExamples[] = {
    {3, 3, 3, 3, 3, 3, 2, 2, 2}, {4, 6, 6, 3, 0, 0, 0, 0, 5}, {0, 1, 2, 2, 5, 6, 4, 4, 0},  {2, 4, 8, 1, 1, 8, 0, 0, 0},
    {6, 2, 2, 2, 2, 4, 2, 2, 2}, {0, 6, 4, 1, 2, 4, 2, 4, 1}, {4, 6, 2, 1, 2, 4, 1, 4, 0},  {4, 4, 3, 3, 0, 7, 0, 1, 2},
    {3, 3, 2, 3, 3, 2, 3, 3, 2}, {2, 8, 2, 2, 2, 4, 2, 1, 1}, {0, 14, 0, 2, 0, 0, 0, 8, 0}, {3, 9, 3, 3, 3, 3, 0, 0, 0},
};

// One-factor, two-factor and three-factor profiles exhaustively, the worked
// examples, the line sums in every combination and many random protocols.
Findings Sampled() {
  Findings findings(TheTable());
  const auto add = [&](const Nine& counts) { findings.Score(counts); };
  // Every profile with at most three factors present.
  Nine counts{};
  const std::function<void(std::size_t, int, int)> spread = [&](std::size_t factor, int left, int present) {
    if (factor == 8) {
      if (left > 0 && present == 0) return;
      counts[8] = left;
      add(counts);
      return;
    }
    for (int n = 0; n <= left; ++n) {
      if (n > 0 && present == 0) break;
      counts[factor] = n;
      spread(factor + 1, left - n, n > 0 ? present - 1 : present);
    }
  };
  spread(0, 24, 3);
  for (const Nine& example : kExamples) add(example);
  std::mt19937 random(15);
  for (int line_e = 0; line_e <= 24; ++line_e) {
    for (int line_i = 0; line_e + line_i <= 24; ++line_i) {
      for (int draw = 0; draw < 20; ++draw) add(LinesCounts(line_e, line_i, random));
    }
  }
  for (int run = 0; run < 10000; ++run) {
    findings.Score(WeightedProtocol(random));
    add(ConcentratedCounts(random));
  }
  return findings;
}

const Findings& TheSample() {
  static const Findings findings = Sampled();
  return findings;
}

TEST(LibraryClaims, EveryParagraphHasAConditionAndClaimsThatStandInItsText) {
  const std::map<int, std::string> paragraphs = Paragraphs(ReadText("data/library/interpre.txt"));
  for (int number = 1; number <= 40; ++number) {
    SCOPED_TRACE("paragraph " + std::to_string(number));
    const auto entry = TheTable().entries.find(number);
    ASSERT_NE(entry, TheTable().entries.end()) << "no entry \"! " << number << "\" in library_pairs.txt";
    EXPECT_TRUE(entry->second.when) << "no \"when\" line";
    const std::string& text = paragraphs.at(number);
    for (const auto& claim : entry->second.claims) {
      EXPECT_NE(text.find(claim.words), std::string::npos)
          << "library_pairs.txt:" << claim.line << ": the words \"" << claim.words << "\" are not in the text";
    }
    for (const std::string& sentence : Sentences(text)) {
      const bool carried =
          std::any_of(entry->second.claims.begin(), entry->second.claims.end(),
                      [&](const auto& claim) { return sentence.find(claim.words) != std::string::npos; });
      EXPECT_TRUE(carried) << "a sentence that no claim covers: " << sentence;
    }
  }
}

// The report may be read by the subject: it speaks of the answers, never of
// "the subject" in a grammatical gender, and the rules' own wording stays out.
TEST(LibraryClaims, WordingNamesNoSubjectAndNoRule) {
  static const std::set<std::string> kWords = {
      "испытуемый",  "испытуемого", "испытуемому", "испытуемым", "испытуемая", "испытуемой", "отвечающий",
      "отвечающего", "отвечающему", "отвечающим",  "склонен",    "склонна",    "готов",      "готова",
      "уверен",      "уверена",     "самому",      "самого",     "выбрал",     "выбрала",    "сам"};
  // Hedges and claims of feeling, motive, tone or manner the counts cannot show, the rules' own word for
  // the norm, and the answers themselves, which the report does not print.
  static const char* const kPhrases[] = {
      "хотя бы с одной", "хотя бы одн",        "из таких реакций", "обычного",         "обычно их",
      "вероятно",        "по-видимому",        "в части ситуаций", "В части ситуаций", "раздражени",
      "напорист",        "ровные отношения",   "нежелани",         "желани",           "задевают",
      "ощущаются",       "настойчиво",         "надежда",          "требование",       "прямо не высказывается",
      "сами ответы",     "защита собственного"};
  for (const auto& [number, text] : Paragraphs(ReadText("data/library/interpre.txt"))) {
    std::string word;
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
      const unsigned char c = pos < text.size() ? static_cast<unsigned char>(text[pos]) : ' ';
      // Cyrillic letters are the bytes from 0x80 up in UTF-8.
      if (c >= 0x80 || std::isalpha(c)) {
        word += static_cast<char>(c);
        continue;
      }
      EXPECT_EQ(kWords.count(word), 0u) << "paragraph " << number << ": \"" << word << "\"";
      word.clear();
    }
    for (const char* phrase : kPhrases) {
      EXPECT_EQ(text.find(phrase), std::string::npos) << "paragraph " << number << ": \"" << phrase << "\"";
    }
  }
}

TEST(LibraryClaims, ConditionsAreTheRulesAndClaimsHoldWheneverAParagraphIsPrinted) {
  const Findings& findings = TheSample();
  EXPECT_TRUE(findings.Faults().empty()) << findings.Faults();
  // Each paragraph must be printed in the sample, or its claims were not tried.
  for (int number = 1; number <= 40; ++number) EXPECT_GT(findings.printed_count(number), 0) << number;
}

// The check must catch what it was made for: the earlier wording's claims
// about accusation situations, forms never chosen, "rare" for none and lines
// called strongest beside equal sums, and the claims that contradicted a
// paragraph printed beside them, each fail for some printed protocol.
TEST(LibraryClaims, FindsTheFaultsOfTheEarlierWording) {
  Table table = library_table::ReadTable(ReadText("tests/tools/dataset/library_pairs.txt"));
  const std::string earlier = ReadText("tests/tools/dataset/library_earlier_claims.txt");
  library_table::ReplaceClaims(table, earlier);
  Findings findings(table);
  for (const Nine& counts : kExamples) findings.Score(counts);
  std::mt19937 random(21);
  for (int run = 0; run < 3000; ++run) {
    findings.Score(WeightedProtocol(random));
    findings.Score(ConcentratedCounts(random));
  }
  const std::string faults = findings.Faults();
  std::size_t claims = 0;
  for (const auto& [number, entry] : table.entries) {
    for (const auto& claim : entry.claims) {
      ++claims;
      EXPECT_NE(faults.find("claims " + claim.source + " (\"" + claim.words + "\")"), std::string::npos)
          << "not found false: paragraph " << number << " " << claim.source;
    }
  }
  EXPECT_GT(claims, 0u) << "no earlier claims read";
}

TEST(LibraryPairs, EveryPairChosenTogetherHasBeenRead) {
  const Findings& findings = TheSample();
  const auto& table = TheTable().read_pairs;
  // The draws must reach well into the table, or they would check little.
  EXPECT_GT(findings.Pairs().size(), table.size() * 9 / 10) << "the sample reaches only " << findings.Pairs().size();
  std::ostringstream unread;
  for (const auto& [pair, counts] : findings.Pairs()) {
    if (table.count(pair) == 0) unread << pair.first << " with " << pair.second << "    # e.g. " << counts << "\n";
  }
  EXPECT_EQ(unread.str(), "") << "paragraphs printed together that nobody has read side by side (read them, settle "
                                 "the texts, then add them to the \"read\" line of the lower one)";
}

// Every protocol of 24 answers, as counts: 10,518,300 profiles, under a
// minute in an optimised build. Run it after a change of the rules or the
// table, with --gtest_also_run_disabled_tests: the conditions and claims are
// then checked on every profile, and the read pairs are exactly the pairs
// the rules can print together.
TEST(LibraryPairs, DISABLED_AllProfiles) {
  Findings findings(TheTable());
  Nine counts{};
  const std::function<void(std::size_t, int)> spread = [&](std::size_t factor, int left) {
    if (factor == 8) {
      counts[8] = left;
      RunState state;
      state.Protocol = ProtocolWithCounts(counts);
      findings.Score(state.Protocol);
      return;
    }
    for (int n = 0; n <= left; ++n) {
      counts[factor] = n;
      spread(factor + 1, left - n);
    }
  };
  spread(0, 24);
  EXPECT_TRUE(findings.Faults().empty()) << findings.Faults();
  std::ostringstream unread, never;
  for (const auto& [pair, example] : findings.Pairs()) {
    if (TheTable().read_pairs.count(pair) == 0) unread << pair.first << " with " << pair.second << "\n";
  }
  for (const auto& pair : TheTable().read_pairs) {
    if (findings.Pairs().count(pair) == 0) never << pair.first << " with " << pair.second << "\n";
  }
  EXPECT_EQ(unread.str(), "");
  EXPECT_EQ(never.str(), "") << "pairs in the table that no profile prints";
}

}  // namespace

}  // namespace veld
