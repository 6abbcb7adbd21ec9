// The title melody's parser over arbitrary bytes, against the rules worked
// out here from the words of the file: words are runs of bytes above 32;
// note k takes words 2k and 2k+1 (0 when there are none); a blank tail
// after an even number of words adds a note 0/0; at most 95 notes, and
// words beyond them are not looked at; a looked-at word that is not an
// optionally signed decimal in the signed 16-bit range refuses the file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "screens/melody.h"

using namespace veld;

namespace {

struct Word {
  std::string text;
  std::size_t end;  // offset just after the word
};

std::vector<Word> Words(std::string_view text) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) <= 32) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > 32) ++i;
    words.push_back({std::string(text.substr(start, i - start)), i});
  }
  return words;
}

// The value of a word, or nothing.
std::optional<std::int16_t> WordValue(const std::string& word) {
  std::size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
  if (digits == word.size()) return std::nullopt;
  for (std::size_t i = digits; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
  }
  // Leading zeros may be many; strtoll saturates, so the range check holds.
  const long long value = std::strtoll(word.c_str(), nullptr, 10);
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

std::optional<Melody> ExpectedMelody(std::string_view text) {
  const std::vector<Word> words = Words(text);
  Melody melody;
  std::size_t next = 0;
  // The position reached: a note is made while bytes remain after it.
  std::size_t position = 0;
  while (position < text.size() && static_cast<std::size_t>(melody.Count) < kMelodyCapacity) {
    MelodyNote& note = melody.Notes[static_cast<std::size_t>(melody.Count++)];
    for (std::int16_t* field : {&note.Frequency, &note.Duration}) {
      if (next == words.size()) {
        *field = 0;
        position = text.size();  // the blanks up to the end were passed over
        continue;
      }
      const auto value = WordValue(words[next].text);
      if (!value) return std::nullopt;
      *field = *value;
      position = words[next++].end;
    }
  }
  return melody;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const std::optional<Melody> melody = ParseMelody(text);
  const std::optional<Melody> expected = ExpectedMelody(text);
  fuzz::Check(melody.has_value() == expected.has_value(), "the melody is refused or taken against the rules");
  if (!melody) return 0;
  fuzz::Check(melody->Count >= 0 && static_cast<std::size_t>(melody->Count) <= kMelodyCapacity,
              "note count out of range");
  fuzz::Check(melody->Count == expected->Count, "the number of notes differs");
  for (std::size_t i = 0; i < kMelodyCapacity; ++i) {
    const MelodyNote& got = melody->Notes[i];
    const MelodyNote& want = expected->Notes[i];
    if (got.Frequency != want.Frequency || got.Duration != want.Duration) {
      fuzz::Fail("note " + std::to_string(i + 1) + " differs");
    }
  }
  return 0;
}
