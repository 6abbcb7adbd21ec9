// The menu position fixes an answer's factor, so a subject must be able to
// choose by meaning alone: nothing on the surface of the shipped answers (how
// they end, which marks they hold, how they open, how long they are, which
// content words they use) may tell their factor. Measured on the built
// answer.dat, against what the same measures give when the factors are
// shuffled within each picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/protocol.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

constexpr int kPictures = kPictureCount;
constexpr int kFactors = kItemLines;  // one answer per factor, in menu order
constexpr std::array<const char*, kFactors> kFactorNames = {"E'", "E", "e", "I'", "I", "i", "M'", "M", "m"};

bool IsLetter(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= 0x80 && byte <= 0xAF) || (byte >= 0xE0 && byte <= 0xF1);
}

// CP866 lower case: А..П -> а..п, Р..Я -> р..я, Ё -> ё.
unsigned char Lower(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + 32);
  if (byte >= 0x80 && byte <= 0x8F) return static_cast<unsigned char>(byte + 0x20);
  if (byte >= 0x90 && byte <= 0x9F) return static_cast<unsigned char>(byte + 0x50);
  if (byte == 0xF0) return 0xF1;
  return byte;
}

// Lower-case words; a hyphen between two letters stays inside the word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const bool inner_hyphen =
        byte == '-' && !word.empty() && i + 1 < line.size() && IsLetter(static_cast<unsigned char>(line[i + 1]));
    if (IsLetter(byte) || inner_hyphen) {
      word.push_back(static_cast<char>(Lower(byte)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The marks after the last letter ("!", "?!", "...", or "" for none).
std::string EndMarks(const std::string& line) {
  std::size_t end = line.size();
  while (end > 0 && !IsLetter(static_cast<unsigned char>(line[end - 1]))) --end;
  std::string marks;
  for (char c : line.substr(end)) {
    if (c != ' ') marks.push_back(c);
  }
  return marks.empty() ? "none" : marks;
}

// Whether `mark` stands before the last letter of the line.
bool HasInnerMark(const std::string& line, const std::string& mark) {
  std::size_t end = line.size();
  while (end > 0 && !IsLetter(static_cast<unsigned char>(line[end - 1]))) --end;
  const std::string inner = line.substr(0, end);
  if (mark == ".") {
    // A full stop that is not part of an ellipsis.
    for (std::size_t i = 0; i < inner.size(); ++i) {
      const bool dot = inner[i] == '.';
      const bool in_run = (i > 0 && inner[i - 1] == '.') || (i + 1 < inner.size() && inner[i + 1] == '.');
      if (dot && !in_run) return true;
    }
    return false;
  }
  if (mark == "-") return inner.find(" - ") != std::string::npos;
  return inner.find(mark) != std::string::npos;
}

// For messages: CP866 letters as UTF-8.
std::string Readable(const std::string& cp866) {
  std::string utf8;
  for (char c : cp866) {
    const auto byte = static_cast<unsigned char>(c);
    unsigned code = byte;
    if (byte >= 0x80 && byte <= 0xAF) code = 0x410 + (byte - 0x80);
    if (byte >= 0xE0 && byte <= 0xEF) code = 0x440 + (byte - 0xE0);
    if (byte == 0xF0) code = 0x401;
    if (byte == 0xF1) code = 0x451;
    if (code < 0x80) {
      utf8.push_back(c);
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return utf8;
}

struct Answer {
  int picture;  // 0..23
  int factor;   // 0..8, the menu position
  std::string text;
};

std::vector<Answer> ShippedAnswers() {
  const std::filesystem::path path = std::filesystem::path(VELD_BINARY_DIR) / "dataset" / "answer.dat";
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << path << " is missing: build the data set (the default build target) first";
    return {};
  }
  std::vector<Answer> answers;
  std::istringstream in(ReadFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const int index = static_cast<int>(answers.size());
    answers.push_back({index / kFactors, index % kFactors, line});
  }
  EXPECT_EQ(answers.size(), std::size_t{kPictures * kFactors});
  return answers;
}

// A surface feature: one categorical value per answer.
struct Feature {
  std::string name;
  std::vector<std::string> values;  // indexed like the answers
};

std::string LengthBin(std::size_t chars) {
  if (chars <= 25) return "<=25";
  if (chars <= 32) return "26-32";
  if (chars <= 39) return "33-39";
  if (chars <= 46) return "40-46";
  return "47+";
}

std::vector<Feature> SurfaceFeatures(const std::vector<Answer>& answers) {
  std::vector<Feature> features = {{"end mark", {}},   {"inner '!'", {}},       {"inner '?'", {}}, {"inner '...'", {}},
                                   {"inner ','", {}},  {"inner ' - '", {}},     {"inner ':'", {}}, {"inner '.'", {}},
                                   {"first word", {}}, {"first two words", {}}, {"length", {}},    {"word count", {}}};
  for (const Answer& answer : answers) {
    const std::vector<std::string> words = Words(answer.text);
    std::size_t f = 0;
    features[f++].values.push_back(EndMarks(answer.text));
    for (const char* mark : {"!", "?", "...", ",", "-", ":", "."}) {
      features[f++].values.push_back(HasInnerMark(answer.text, mark) ? "yes" : "no");
    }
    features[f++].values.push_back(words.empty() ? "" : words[0]);
    features[f++].values.push_back(words.size() < 2 ? "" : words[0] + " " + words[1]);
    features[f++].values.push_back(LengthBin(answer.text.size()));
    features[f++].values.push_back(std::to_string(std::min<std::size_t>(words.size(), 10)));
  }
  return features;
}

// The answers of picture p are entries p * 9 .. p * 9 + 8 of every vector
// below, in menu order (as answer.dat holds them).
constexpr std::size_t kAnswers = std::size_t{kPictures} * kFactors;

// A feature's values as small integers 0 .. kinds - 1, for counting.
struct CodedFeature {
  std::vector<int> codes;
  int kinds = 0;
};

CodedFeature Coded(const Feature& feature) {
  CodedFeature coded;
  std::map<std::string, int> code_of;
  for (const std::string& value : feature.values) {
    const auto [at, added] = code_of.emplace(value, coded.kinds);
    if (added) ++coded.kinds;
    coded.codes.push_back(at->second);
  }
  return coded;
}

// Leave-one-picture-out accuracy of the majority factor per feature value:
// for each picture, the other 23 pictures tell which factor each value goes
// with most often, and that guess is scored on the picture's nine answers. A
// tie among k factors scores 1/k for each of them (a fair coin among them), so
// a value never seen elsewhere scores 1/9.
double MajorityAccuracy(const CodedFeature& feature, const std::vector<int>& factors) {
  std::vector<std::array<int, kFactors>> all(static_cast<std::size_t>(feature.kinds));
  for (std::size_t i = 0; i < kAnswers; ++i) ++all[feature.codes[i]][factors[i]];
  double correct = 0;
  for (std::size_t first = 0; first < kAnswers; first += kFactors) {
    for (std::size_t i = first; i < first + kFactors; ++i) {
      std::array<int, kFactors> counts = all[feature.codes[i]];
      // Leave out the held-out picture's own answers with this value.
      for (std::size_t j = first; j < first + kFactors; ++j) {
        if (feature.codes[j] == feature.codes[i]) --counts[factors[j]];
      }
      const int best = *std::max_element(counts.begin(), counts.end());
      const int ties = static_cast<int>(std::count(counts.begin(), counts.end(), best));
      if (counts[factors[i]] == best) correct += 1.0 / ties;
    }
  }
  return correct / static_cast<double>(kAnswers);
}

// Leave-one-picture-out naive Bayes over all features together (add-one
// smoothing over the values seen in the other pictures), scored like
// MajorityAccuracy.
double NaiveBayesAccuracy(const std::vector<CodedFeature>& features, const std::vector<int>& factors) {
  double correct = 0;
  for (std::size_t held = 0; held < kAnswers; held += kFactors) {
    std::vector<std::vector<std::array<int, kFactors>>> counts;
    std::vector<double> seen_kinds;
    for (const CodedFeature& feature : features) {
      counts.emplace_back(static_cast<std::size_t>(feature.kinds));
    }
    std::array<int, kFactors> totals{};
    for (std::size_t j = 0; j < kAnswers; ++j) {
      if (j >= held && j < held + kFactors) continue;
      ++totals[factors[j]];
      for (std::size_t f = 0; f < features.size(); ++f) ++counts[f][features[f].codes[j]][factors[j]];
    }
    for (const auto& per_value : counts) {
      const auto seen = std::count_if(per_value.begin(), per_value.end(), [](const auto& row) {
        return std::any_of(row.begin(), row.end(), [](int c) { return c > 0; });
      });
      seen_kinds.push_back(static_cast<double>(seen));
    }
    for (std::size_t i = held; i < held + kFactors; ++i) {
      std::array<double, kFactors> score{};
      for (int k = 0; k < kFactors; ++k) {
        for (std::size_t f = 0; f < features.size(); ++f) {
          const int seen = counts[f][features[f].codes[i]][k];
          score[k] += std::log((seen + 1.0) / (totals[k] + seen_kinds[f] + 1.0));
        }
      }
      const double best = *std::max_element(score.begin(), score.end());
      int ties = 0;
      for (double s : score) ties += s > best - 1e-9 ? 1 : 0;
      if (score[factors[i]] > best - 1e-9) correct += 1.0 / ties;
    }
  }
  return correct / static_cast<double>(kAnswers);
}

// The factors shuffled within each picture: what a classifier scores when the
// surface holds no information about the factor.
std::vector<std::vector<int>> ShuffledFactors(const std::vector<int>& factors, int rounds) {
  std::mt19937 generator(20261225u);  // fixed: the bound must not vary from run to run
  std::vector<std::vector<int>> shuffles;
  for (int r = 0; r < rounds; ++r) {
    std::vector<int> shuffled = factors;
    for (int p = 0; p < kPictures; ++p) {
      // Fisher-Yates on the picture's nine entries, with the generator's raw
      // output so that every standard library draws the same numbers.
      for (int k = kFactors - 1; k > 0; --k) {
        const int pick = static_cast<int>(generator() % static_cast<std::uint32_t>(k + 1));
        std::swap(shuffled[p * kFactors + k], shuffled[p * kFactors + pick]);
      }
    }
    shuffles.push_back(shuffled);
  }
  return shuffles;
}

double Percentile(std::vector<double> sample, double share) {
  std::sort(sample.begin(), sample.end());
  const auto index = static_cast<std::size_t>(share * static_cast<double>(sample.size() - 1));
  return sample[index];
}

std::vector<int> FactorsOf(const std::vector<Answer>& answers) {
  std::vector<int> factors;
  for (const Answer& answer : answers) factors.push_back(answer.factor);
  return factors;
}

// Neither any single surface feature nor all of them together predict the
// factor of an answer in a picture they were not fitted on better than they
// predict shuffled factors (the 99th percentile of 400 shuffles).
TEST(AnswerSurface, FeaturesPredictTheFactorNoBetterThanShuffledFactors) {
  const std::vector<Answer> answers = ShippedAnswers();
  ASSERT_EQ(answers.size(), std::size_t{kPictures * kFactors});
  const std::vector<int> factors = FactorsOf(answers);
  const std::vector<Feature> features = SurfaceFeatures(answers);
  std::vector<CodedFeature> coded;
  for (const Feature& feature : features) coded.push_back(Coded(feature));
  const std::vector<std::vector<int>> shuffles = ShuffledFactors(factors, 400);

  std::cout << "Leave-one-picture-out accuracy predicting the factor (chance 1/9 = 0.111):\n";
  for (std::size_t f = 0; f < features.size(); ++f) {
    const Feature& feature = features[f];
    const double measured = MajorityAccuracy(coded[f], factors);
    std::vector<double> null_sample;
    for (const std::vector<int>& shuffled : shuffles) {
      null_sample.push_back(MajorityAccuracy(coded[f], shuffled));
    }
    const double bound = Percentile(null_sample, 0.99);
    std::cout << "  " << std::left << std::setw(16) << feature.name << std::fixed << std::setprecision(3) << measured
              << "  (shuffled: median " << Percentile(null_sample, 0.5) << ", 99th percentile " << bound << ")\n";
    EXPECT_LE(measured, bound) << "the " << feature.name << " of an answer tells its factor";
  }
  const double measured = NaiveBayesAccuracy(coded, factors);
  std::vector<double> null_sample;
  // Naive Bayes is slower: a smaller sample of the same shuffles serves.
  for (std::size_t r = 0; r < 100; ++r) {
    null_sample.push_back(NaiveBayesAccuracy(coded, shuffles[r]));
  }
  const double bound = Percentile(null_sample, 0.99);
  std::cout << "  " << std::left << std::setw(16) << "all (Bayes)" << measured << "  (shuffled: median "
            << Percentile(null_sample, 0.5) << ", 99th percentile " << bound << ")\n";
  EXPECT_LE(measured, bound) << "the surface features together tell an answer's factor";
}

// A value (an end mark, an opening word, a length) that one factor uses in at
// least four pictures and at least three times as often as the other factors
// on average is a tell a subject can learn.
TEST(AnswerSurface, NoFactorOwnsAMarkAnOpeningOrALength) {
  const std::vector<Answer> answers = ShippedAnswers();
  ASSERT_EQ(answers.size(), std::size_t{kPictures * kFactors});
  for (const Feature& feature : SurfaceFeatures(answers)) {
    std::map<std::string, std::array<int, kFactors>> counts;
    for (std::size_t i = 0; i < answers.size(); ++i) ++counts[feature.values[i]][answers[i].factor];
    for (const auto& [value, per_factor] : counts) {
      if (value == "no" || value.empty()) continue;
      int total = 0;
      for (int c : per_factor) total += c;
      for (int k = 0; k < kFactors; ++k) {
        const double others_mean = static_cast<double>(total - per_factor[k]) / (kFactors - 1);
        EXPECT_FALSE(per_factor[k] >= 4 && per_factor[k] >= 3.0 * others_mean)
            << feature.name << " \"" << Readable(value) << "\" stands in " << per_factor[k] << " of 24 "
            << kFactorNames[k] << " answers and in " << total - per_factor[k] << " of the other 192";
      }
    }
  }
}

// How many pictures the other eight factors use a phrase or stem in, on
// average, against the pictures of factor k.
using PicturesPerFactor = std::array<std::set<int>, kFactors>;
double OthersMeanPictures(const PicturesPerFactor& per_factor, int k) {
  std::size_t total = 0;
  for (const std::set<int>& pictures : per_factor) total += pictures.size();
  return static_cast<double>(total - per_factor[k].size()) / (kFactors - 1);
}

// Each factor's answers read as new in every picture: no three-word phrase
// recurs in two pictures of one factor, and no two-word phrase serves one
// factor as a formula (in three or more of its pictures, three times as often
// as elsewhere on average).
TEST(AnswerSurface, NoFactorRepeatsAPhraseAcrossPictures) {
  const std::vector<Answer> answers = ShippedAnswers();
  ASSERT_EQ(answers.size(), std::size_t{kPictures * kFactors});
  std::array<std::map<std::string, std::set<int>>, kFactors> trigrams;
  std::map<std::string, PicturesPerFactor> bigrams;
  for (const Answer& answer : answers) {
    const std::vector<std::string> words = Words(answer.text);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      bigrams[words[i] + " " + words[i + 1]][answer.factor].insert(answer.picture);
      if (i + 2 < words.size()) {
        trigrams[answer.factor][words[i] + " " + words[i + 1] + " " + words[i + 2]].insert(answer.picture);
      }
    }
  }
  for (int k = 0; k < kFactors; ++k) {
    for (const auto& [phrase, pictures] : trigrams[k]) {
      EXPECT_LT(pictures.size(), 2u) << "\"" << Readable(phrase) << "\" recurs in " << pictures.size() << " "
                                     << kFactorNames[k] << " answers, first in picture " << *pictures.begin() + 1;
    }
  }
  for (const auto& [phrase, per_factor] : bigrams) {
    for (int k = 0; k < kFactors; ++k) {
      const std::size_t own = per_factor[k].size();
      const double others_mean = OthersMeanPictures(per_factor, k);
      EXPECT_FALSE(own >= 3 && static_cast<double>(own) >= 3.0 * others_mean)
          << "\"" << Readable(phrase) << "\" stands in " << own << " " << kFactorNames[k]
          << " answers and in on average " << others_mean << " of each other factor's";
    }
  }
}

// Words that carry no content: a shared one says nothing about the factor.
bool IsStopWord(const std::string& word) {
  static const std::set<std::string> kStopWords = [] {
    std::set<std::string> words;
    // UTF-8 here for the reader; compared in CP866 below.
    for (const char* utf8 :
         {"это",   "меня",   "мной", "тебя",  "тебе", "тобой", "вами",  "нами",   "него",   "нему",  "неё",
          "чтобы", "только", "если", "когда", "тоже", "тогда", "потом", "сейчас", "теперь", "здесь", "вот",
          "ещё",   "уже",    "так",  "как",   "что",  "всё",   "все",   "ведь",   "этот",   "эта",   "эту",
          "этой",  "этого",  "свой", "свою",  "своё", "такой", "такое", "такая"}) {
      std::string cp866;
      const std::string text = utf8;
      for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
          cp866.push_back(text[i]);
          continue;
        }
        const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
        if (code == 0x451) {
          cp866.push_back(static_cast<char>(0xF1));
        } else if (code >= 0x430 && code <= 0x43F) {
          cp866.push_back(static_cast<char>(0xA0 + (code - 0x430)));
        } else {
          cp866.push_back(static_cast<char>(0xE0 + (code - 0x440)));
        }
      }
      words.insert(cp866);
    }
    return words;
  }();
  return word.size() <= 3 || kStopWords.count(word) > 0;
}

// A content word cut to its first five letters, so that "подожду" and
// "подождём" count as one.
std::string Stem(const std::string& word) { return word.substr(0, 5); }

// A stem that one factor uses in four or more pictures while the other
// factors use it less than a third as often is a formula a subject learns to
// sort by ("даже" for I', "пусть" for e, "понят-" for M).
TEST(AnswerSurface, NoFactorOwnsAContentWord) {
  const std::vector<Answer> answers = ShippedAnswers();
  ASSERT_EQ(answers.size(), std::size_t{kPictures * kFactors});
  std::map<std::string, PicturesPerFactor> pictures_of;
  for (const Answer& answer : answers) {
    for (const std::string& word : Words(answer.text)) {
      if (!IsStopWord(word)) pictures_of[Stem(word)][answer.factor].insert(answer.picture);
    }
  }
  int findings = 0;
  for (const auto& [stem, per_factor] : pictures_of) {
    for (int k = 0; k < kFactors; ++k) {
      const std::size_t own = per_factor[k].size();
      const double others_mean = OthersMeanPictures(per_factor, k);
      const bool formula = own >= 4 && others_mean < static_cast<double>(own) / 3.0;
      findings += formula ? 1 : 0;
      EXPECT_FALSE(formula) << "the stem \"" << Readable(stem) << "\" stands in " << own << " " << kFactorNames[k]
                            << " answers and in on average " << others_mean << " of each other factor's";
    }
  }
  std::cout << "Content-word stems owned by one factor: " << findings << "\n";
}

// Within a picture no answer is much shorter than the others, and every
// answer ends like a finished sentence: a clipped or unfinished answer stands
// out among its eight neighbours.
TEST(AnswerSurface, AnswersOfAPictureAreFinishedAndOfALength) {
  const std::vector<Answer> answers = ShippedAnswers();
  ASSERT_EQ(answers.size(), std::size_t{kPictures * kFactors});
  int short_answers = 0;
  int unfinished = 0;
  for (std::size_t first = 0; first < answers.size(); first += kFactors) {
    std::vector<std::size_t> lengths;
    for (std::size_t i = first; i < first + kFactors; ++i) lengths.push_back(answers[i].text.size());
    std::nth_element(lengths.begin(), lengths.begin() + kFactors / 2, lengths.end());
    const double median = static_cast<double>(lengths[kFactors / 2]);
    for (std::size_t i = first; i < first + kFactors; ++i) {
      const Answer& answer = answers[i];
      const std::string where = "picture " + std::to_string(answer.picture + 1) + " " + kFactorNames[answer.factor];
      const bool too_short = static_cast<double>(answer.text.size()) < 0.6 * median;
      short_answers += too_short ? 1 : 0;
      EXPECT_FALSE(too_short) << where << " has " << answer.text.size() << " characters, the picture's median "
                              << median << ": \"" << Readable(answer.text) << "\"";
      const char last = answer.text.empty() ? ' ' : answer.text.back();
      const bool finished = last == '.' || last == '!' || last == '?';
      unfinished += finished ? 0 : 1;
      EXPECT_TRUE(finished) << where << " ends without . ! ? or ...: \"" << Readable(answer.text) << "\"";
    }
  }
  std::cout << "Answers under 60 % of their picture's median length: " << short_answers
            << "; answers without a final mark: " << unfinished << "\n";
}

// The factors' answers are about equally long, so that length alone does not
// point at one of them.
TEST(AnswerSurface, FactorsAreAboutEquallyLong) {
  const std::vector<Answer> answers = ShippedAnswers();
  ASSERT_EQ(answers.size(), std::size_t{kPictures * kFactors});
  std::array<double, kFactors> sum{};
  double all = 0;
  for (const Answer& answer : answers) {
    sum[answer.factor] += static_cast<double>(answer.text.size());
    all += static_cast<double>(answer.text.size());
  }
  const double overall = all / static_cast<double>(answers.size());
  std::cout << "Mean length in characters (all " << std::fixed << std::setprecision(1) << overall << "):";
  for (int k = 0; k < kFactors; ++k) std::cout << " " << kFactorNames[k] << " " << sum[k] / kPictures;
  std::cout << "\n";
  for (int k = 0; k < kFactors; ++k) {
    EXPECT_NEAR(sum[k] / kPictures, overall, 4.0) << kFactorNames[k] << " answers are set apart by length";
  }
}

}  // namespace

}  // namespace veld
