#include "screens/melody.h"

#include <charconv>

#include "platform/files.h"

namespace veld {

namespace {

struct MelodyReader {
  std::string_view text;
  std::size_t position = 0;
  std::size_t run_start = 0;  // where the last run read began

  bool AtEnd() const { return position >= text.size(); }

  // Skips separators, then converts the run of bytes above 32. At the end
  // of the text the value is 0. False when the run is not a number.
  bool ReadInteger(std::int16_t& value) {
    while (!AtEnd() && static_cast<unsigned char>(text[position]) <= 32) ++position;
    value = 0;
    if (AtEnd()) return true;
    const std::size_t start = position;
    run_start = start;
    while (!AtEnd() && static_cast<unsigned char>(text[position]) > 32) ++position;
    std::string_view run = text.substr(start, position - start);
    // from_chars takes a minus but no plus.
    if (run.size() > 1 && run.front() == '+' && run[1] != '-' && run[1] != '+') run.remove_prefix(1);
    const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value);
    return error == std::errc() && end == run.data() + run.size();
  }
};

}  // namespace

std::optional<Melody> ParseMelody(std::string_view text) {
  Melody melody;
  MelodyReader reader{text};
  while (!reader.AtEnd() && static_cast<std::size_t>(melody.Count) < kMelodyCapacity) {
    MelodyNote& note = melody.Notes[static_cast<std::size_t>(melody.Count)];
    ++melody.Count;
    if (!reader.ReadInteger(note.Frequency) || !reader.ReadInteger(note.Duration)) return std::nullopt;
  }
  return melody;
}

MelodyTextScan ScanMelodyText(std::string_view text) {
  MelodyTextScan scan;
  MelodyReader reader{text};
  while (!reader.AtEnd()) {
    ++scan.NoteCount;
    std::int16_t frequency = 0;
    std::int16_t duration = 0;
    if (!reader.ReadInteger(frequency) || !reader.ReadInteger(duration)) {
      scan.BadNumberAt = reader.run_start;
      break;
    }
  }
  return scan;
}

Melody ReadMelody() {
  TextFile file;
  TextAssign(file, kMelodyFileName);
  TextReset(file);
  std::optional<Melody> melody = ParseMelody(std::string_view(file.text).substr(file.position));
  if (!melody) FatalIoError(kIoInvalidNumber, kMelodyFileName);
  TextClose(file);
  return *melody;
}

}  // namespace veld
