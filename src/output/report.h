#pragma once
#include <cstdint>

#include "run/run_state.h"

// Writes report.doc with the paragraphs chosen from interpre.doc.
void WriteReport(RunState& state);

// Copies the text of paragraph `wanted` of interpre.doc into report.doc.
// Both files are open and LineBuffer holds a header line (or the library's
// first line); afterwards it holds the header that follows the paragraph.
void CopyParagraph(RunState& state, std::uint8_t wanted);
