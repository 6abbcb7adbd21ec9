/*
 * Converts lines of a note and a duration into plain number pairs, then reads its own output back
 * to count the notes as the title will. Note names go through NoteFrequencyHz, and words that are
 * not names are tried as numbers. ReadMelodyNotes keeps the title's way of reading, including the
 * extra note a final separator produces, so the limits on the count apply to its result and not to
 * the source lines.
 */
#include "melody_file.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "source_text.h"

namespace veld {

namespace {

// The title waits duration × 140 ms taken in 16 bits.
constexpr int kMaxDurationUnits = 32767 / kMelodyUnitMs;
constexpr int kMaxFrequencyHz = 32767;

// Takes an optional sign and one to nine digits; nine digits always fit the int. On failure value
// keeps what it held.
bool ParseInteger(std::string_view word, int& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i == word.size() || word.size() - i > 9) return false;
  long result = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    result = result * 10 + (word[i] - '0');
  }
  value = static_cast<int>(negative ? -result : result);
  return true;
}

// "#" ends the line only at the start of a word, so "F#5" stays whole while "# refrain" is
// dropped.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    if (word[0] == '#') break;
    words.push_back(word);
  }
  return words;
}

}  // namespace

// On a false return notes still holds the pairs read before the bad word.
bool ReadMelodyNotes(std::string_view bytes, std::vector<MelodyNote>& notes) {
  notes.clear();
  // Without a Ctrl-Z find gives npos, and the minimum falls back to the full size.
  const std::size_t end = std::min(bytes.find('\x1A'), bytes.size());
  std::size_t pos = 0;
  const auto read_integer = [&](int& value) {
    while (pos < end && static_cast<unsigned char>(bytes[pos]) <= 32) ++pos;
    const std::size_t start = pos;
    while (pos<end&& static_cast<unsigned char>(bytes[pos])> 32) ++pos;
    value = 0;
    // Running out of input is not an error: the number is then 0.
    return start == pos || ParseInteger(bytes.substr(start, pos - start), value);
  };
  // The end is tested only between pairs. In "440 2" with a line end, the position stops at the CR
  // after 2, so another round finds no words and adds the note 0, 0; without the line end there is
  // one note.
  while (pos < end) {
    MelodyNote note{0, 0};
    if (!read_integer(note.frequency_hz) || !read_integer(note.duration_units)) return false;
    notes.push_back(note);
  }
  return true;
}

int NoteFrequencyHz(std::string_view name) {
  // Semitones above C of the same octave, as octave numbers change at C.
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return 0;
  int semitone = kSemitones[name[0] - 'A'];
  std::size_t i = 1;
  if (name.size() == 3) {
    if (name[1] == '#') {
      ++semitone;
    } else if (name[1] == 'b') {
      // May go below zero, which the sum below carries into the octave under it: Cb4 gives 59, the
      // same as B3.
      --semitone;
    } else {
      return 0;
    }
    i = 2;
  }
  if (name[i] < '0' || name[i] > '8') return 0;
  const int octave = name[i] - '0';
  // A4 gives 12 × 5 + 9 = 69 and so exactly 440 Hz; C4 gives 60, 261.63 Hz rounded to 262.
  const int midi = 12 * (octave + 1) + semitone;
  return static_cast<int>(std::lround(440.0 * std::pow(2.0, (midi - 69) / 12.0)));
}

std::string BuildMelodyFile(const std::string& file, std::string_view utf8) {
  std::string melody;
  for (const SourceLine& line : SplitSourceLines(utf8)) {
    const std::vector<std::string> words = Words(line.text);
    if (words.empty()) continue;
    if (words.size() != 2) {
      throw SourceError(file, line.number, "\"NOTE DURATION\" expected, such as \"A4 2\"");
    }
    int frequency = NoteFrequencyHz(words[0]);
    // A name never yields 0, so 0 means the word must be a number. "0" itself is accepted as a
    // frequency.
    if (frequency == 0 && (!ParseInteger(words[0], frequency) || frequency < 0 || frequency > kMaxFrequencyHz)) {
      throw SourceError(file, line.number, "\"" + words[0] + "\" is neither a note name nor a frequency in Hz");
    }
    int duration = 0;
    // The upper limit is 234: 234 × 140 is 32760, while 235 × 140 would pass 32767.
    if (!ParseInteger(words[1], duration) || duration < 1 || duration > kMaxDurationUnits) {
      throw SourceError(file, line.number,
                        "duration \"" + words[1] + "\" must be 1 to " + std::to_string(kMaxDurationUnits) +
                            " units of " + std::to_string(kMelodyUnitMs) + " ms");
    }
    melody += std::to_string(frequency) + " " + std::to_string(duration) + "\r\n";
  }

  // Count the notes as the title will: the final line end adds one.
  std::vector<MelodyNote> notes;
  // The result needs no test, since the text holds only numbers written above. With 89 source
  // notes the count is 90, just enough.
  ReadMelodyNotes(melody, notes);
  const int count = static_cast<int>(notes.size());
  if (count < kMinMelodyNotes || count > kMaxMelodyNotes) {
    throw SourceError(file, 0,
                      "the melody gives " + std::to_string(count) + " notes (the final line end adds one); " +
                          std::to_string(kMinMelodyNotes) + " to " + std::to_string(kMaxMelodyNotes) +
                          " are wanted, so " + std::to_string(kMinMelodyNotes - 1) + " to " +
                          std::to_string(kMaxMelodyNotes - 1) + " source notes");
  }
  return melody;
}

}  // namespace veld
