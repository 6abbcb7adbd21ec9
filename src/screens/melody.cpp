#include "screens/melody.h"

#include <functional>
#include <utility>

#include "platform/files/files.h"

namespace veld {

namespace {

// The melody's bytes one at a time, -1 at the end: the file is read as it is
// parsed, so a file of any size takes no more memory than the table.
using NextByte = std::function<int()>;

class MelodyReader {
 public:
  explicit MelodyReader(NextByte next) : next_(std::move(next)) { current_ = next_(); }

  bool AtEnd() const { return current_ < 0; }
  // The byte offset where the last run read began.
  std::size_t RunStart() const { return run_start_; }

  // Skips separators, then converts the run of bytes above 32: an
  // optionally signed decimal in 16 bits. At the end of the text the value
  // is 0. False when the run is not such a number.
  bool ReadInteger(std::int16_t& value) {
    while (!AtEnd() && current_ <= 32) Advance();
    value = 0;
    if (AtEnd()) return true;
    run_start_ = offset_;
    const bool negative = current_ == '-';
    if (current_ == '-' || current_ == '+') Advance();
    bool digits = false;
    std::int32_t magnitude = 0;
    for (; !AtEnd() && current_ > 32; Advance()) {
      if (current_ < '0' || current_ > '9') return false;
      digits = true;
      magnitude = magnitude * 10 + (current_ - '0');
      if (magnitude > 32768) return false;  // leading zeros never get here
    }
    if (!digits || (!negative && magnitude > 32767)) return false;
    value = static_cast<std::int16_t>(negative ? -magnitude : magnitude);
    return true;
  }

 private:
  void Advance() {
    current_ = next_();
    ++offset_;
  }

  NextByte next_;
  int current_ = -1;
  std::size_t offset_ = 0;  // of current_
  std::size_t run_start_ = 0;
};

std::optional<Melody> Parse(NextByte next) {
  Melody melody;
  MelodyReader reader(std::move(next));
  while (!reader.AtEnd() && static_cast<std::size_t>(melody.Count) < kMelodyCapacity) {
    MelodyNote& note = melody.Notes[static_cast<std::size_t>(melody.Count)];
    ++melody.Count;
    if (!reader.ReadInteger(note.Frequency) || !reader.ReadInteger(note.Duration)) return std::nullopt;
  }
  return melody;
}

NextByte BytesOf(std::string_view text) {
  return [text, position = std::size_t{0}]() mutable {
    return position < text.size() ? static_cast<unsigned char>(text[position++]) : -1;
  };
}

}  // namespace

std::optional<Melody> ParseMelody(std::string_view text) { return Parse(BytesOf(text)); }

MelodyTextScan ScanMelodyText(std::string_view text) {
  MelodyTextScan scan;
  MelodyReader reader(BytesOf(text));
  while (!reader.AtEnd()) {
    ++scan.NoteCount;
    std::int16_t frequency = 0;
    std::int16_t duration = 0;
    if (!reader.ReadInteger(frequency) || !reader.ReadInteger(duration)) {
      scan.BadNumberAt = reader.RunStart();
      break;
    }
  }
  return scan;
}

Melody ReadMelody() {
  TextFile file;
  TextAssign(file, kMelodyFileName);
  TextReset(file);
  std::optional<Melody> melody = Parse([&]() { return TextReadByte(file); });
  if (!melody) FatalIoError(kIoInvalidNumber, kMelodyFileName);
  TextClose(file);
  return *melody;
}

}  // namespace veld
