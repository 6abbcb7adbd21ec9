#pragma once
#include <cstdint>

#include "model/run_state.h"
#include "platform/files/files.h"

namespace veld {

// The two item files, read in step through the 24 pictures of a subject.
struct ItemFiles {
  TextFile answers;
  TextFile questions;
};

// Opens answer.dat and question.dat at their first lines.
void OpenItemFiles(ItemFiles& files);
void CloseItemFiles(ItemFiles& files);

// Reads the next picture's nine answers and its situation lines (the rows
// it does not fill blank).
void ReadItemText(ItemFiles& files, ItemText& item);

// question.dat: a line whose first character is "!" ends a picture's
// situation text; whatever follows the "!" is ignored.
bool IsSituationTerminator(const TextLine& line);

// Reads the picture's situation lines up to and including its terminator
// into item.SituationLines; returns how many it kept (at most nine).
std::uint8_t ReadSituationLines(TextFile& questions, ItemText& item);

}  // namespace veld
