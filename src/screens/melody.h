#pragma once
// The title melody: pairs of integers (frequency in Hz, duration in units of
// 140 ms) read from veldmus.dat into a table of at most 95 notes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace veld {

struct MelodyNote {
  std::int16_t Frequency = 0;  // Hz
  std::int16_t Duration = 0;   // multiples of kMelodyUnitMs
};

constexpr std::size_t kMelodyCapacity = 95;
constexpr std::int16_t kMelodyUnitMs = 140;
inline constexpr char kMelodyFileName[] = "veldmus.dat";

struct Melody {
  std::array<MelodyNote, kMelodyCapacity> Notes{};  // Notes[0] is note 1
  std::int16_t Count = 0;
};

// Parses the readable bytes of the melody file (the text before any 0x1A).
// Integers, optionally signed, are separated by bytes of value 32 or less and
// taken in pairs; while bytes remain, each pass makes a note, so blanks or a
// line end after the last pair add a note 0/0 and a lone last integer gets
// duration 0. Notes after the 95th are not looked at. Nothing when a run of
// bytes is not a number in the signed 16-bit range.
std::optional<Melody> ParseMelody(std::string_view text);

// What the reading loop makes of a melody text without the table's limit:
// how many notes it would count, and the byte offset of the first run that
// is not a number (nothing when every run is one). For checking a file.
struct MelodyTextScan {
  std::size_t NoteCount = 0;
  std::optional<std::size_t> BadNumberAt;
};
MelodyTextScan ScanMelodyText(std::string_view text);

// Reads veldmus.dat from the current directory. A missing or unreadable file
// or a bad number ends the program through the fatal I/O check.
Melody ReadMelody();

// The delay of one note: the product is taken in 16 bits, as the table's
// integers are, so very long notes wrap (a negative delay returns at once).
constexpr int NoteDelayMs(const MelodyNote& note) { return static_cast<std::int16_t>(note.Duration * kMelodyUnitMs); }

}  // namespace veld
