// veldmus.dat: the notes the title reads, and what it makes of them.
#include <cstdint>
#include <limits>

#include "check_text.h"
#include "dataset_check.h"
#include "screens/melody.h"

namespace veld {

namespace {

constexpr std::size_t kNotesPerTitleLetter = 9;
constexpr std::size_t kTitleLetters = 10;
// The longest delay a signed 16-bit count of milliseconds holds, 32767. With the 140 ms unit, 234
// units make 32760 and fit, while 235 make 32900 and do not.
constexpr int kMaxDelayMs = std::numeric_limits<std::int16_t>::max();

}  // namespace

// Scans the text for a bad number and the note count first, and parses it into notes only when no
// bad number was found.
void CheckMelodyFile(Findings& findings) {
  DataText text = OpenDataText(kMelodyFileName, findings);
  if (!text.readable) return;
  // A view into text.bytes that starts at byte 0, so an offset found in it can go straight to
  // LineAt.
  const std::string_view readable = text.Readable();
  const MelodyTextScan scan = ScanMelodyText(readable);
  if (scan.BadNumberAt) {
    const std::size_t start = *scan.BadNumberAt;
    // The quoted word runs to the next byte of 32 or less. The cast keeps bytes from 0x80 up from
    // comparing as negative and ending it early.
    std::size_t end = start;
    while (end < readable.size() && static_cast<unsigned char>(readable[end]) > 32) ++end;
    findings.push_back({text.name, text.LineAt(start), Effect::Stops,
                        "«" + std::string(readable.substr(start, end - start)) +
                            "» не целое число от −32768 до 32767: программа остановится на заставке с ошибкой 106"});
    return;
  }

  // Whole letters only: 89 notes give 9, 90 give 10, and more notes still give 10.
  const std::size_t letters = std::min(scan.NoteCount / kNotesPerTitleLetter, kTitleLetters);
  if (letters < kTitleLetters) {
    findings.push_back({text.name, 0, Effect::Subject,
                        std::to_string(scan.NoteCount) +
                            " нот (перевод строки после последней пары — тоже нота): "
                            "заставка рисует по букве названия на каждые 9 нот, будет видно " +
                            std::to_string(letters) + " букв из 10; нужно от 90 до 95 нот"});
  } else if (scan.NoteCount > kMelodyCapacity) {
    findings.push_back({text.name, 0, Effect::Subject,
                        std::to_string(scan.NoteCount) + " нот, программа берёт первые 95: остальные не прозвучат"});
  }

  const std::optional<Melody> melody = ParseMelody(readable);
  std::vector<int> wrapping, negative;
  // Without a parsed melody the loop does not run and both lists stay empty.
  for (std::int16_t i = 0; melody && i < melody->Count; ++i) {
    const MelodyNote& note = melody->Notes[static_cast<std::size_t>(i)];
    // Negative durations need their own test, because their product is below the limit. Notes are
    // numbered from 1 in the findings.
    if (note.Duration * kMelodyUnitMs > kMaxDelayMs || note.Duration < 0) wrapping.push_back(i + 1);
    if (note.Frequency < 0) negative.push_back(i + 1);
  }
  if (!wrapping.empty()) {
    findings.push_back({text.name, 0, Effect::Subject,
                        "ноты " + LineList(wrapping) +
                            ": длительность меньше 0 или больше 234 (по 140 мс) "
                            "не помещается в 16 бит, и нота звучит не так долго"});
  }
  if (!negative.empty()) {
    findings.push_back({text.name, 0, Effect::Subject, "ноты " + LineList(negative) + ": отрицательная частота"});
  }
}

}  // namespace veld
