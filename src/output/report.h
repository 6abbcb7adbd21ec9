#pragma once
#include <cstdint>

#include "run/run_state.h"

// Writes report.doc with the paragraphs chosen from interpre.doc.
void WriteReport(RunState& state);
