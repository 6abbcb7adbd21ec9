#pragma once
// The title melody: a source of note names (melody.txt) becomes veldmus.dat.
//
// Source form: one note a line, "NOTE DURATION", where NOTE is a name such as
// A4, F#5 or Bb3 (equal temperament, A4 = 440 Hz) or a frequency in Hz, and
// DURATION counts units of 140 ms. A word beginning with '#' starts a
// comment; blank lines are skipped.
#include <string>
#include <string_view>
#include <vector>

namespace veld {

constexpr int kMinMelodyNotes = 90;  // fewer would leave title letters undrawn
constexpr int kMaxMelodyNotes = 95;  // the player's table holds no more
constexpr int kMelodyUnitMs = 140;

struct MelodyNote {
  int frequency_hz;
  int duration_units;
};

// The notes the title reads from a veldmus.dat: integers separated by bytes
// up to 32, in pairs, up to the end or a Ctrl-Z; a separator after the last
// number yields one more note, frequency 0, duration 0. Returns nothing when
// a word is not a number.
bool ReadMelodyNotes(std::string_view bytes, std::vector<MelodyNote>& notes);

// The frequency of a note name such as "A4", "F#5", "Bb3"; 0 when it is none.
int NoteFrequencyHz(std::string_view name);

// The veldmus.dat bytes (one "frequency duration" pair a line, CR LF); throws
// SourceError naming `source_name` and the line at fault.
std::string BuildMelodyFile(const std::string& source_name, std::string_view utf8);

}  // namespace veld
