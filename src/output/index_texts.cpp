/*
 * Sets the independence and percentage indices as report text through FormatReal, with a sentinel
 * for a missing index.
 */
#include "output/index_texts.h"

#include "output/real_format.h"

namespace veld {

bool HasIndependenceIndex(double index) { return index != kNoIndependenceIndex; }

std::string IndependenceFigure(const FactorCounts& counts, double index) {
  std::string figure = std::to_string(counts[kISmall]) + "/" + std::to_string(counts[kESmall]);
  if (!HasIndependenceIndex(index)) return figure + " ";
  // Counts 6 and 4 with index 1.5 give "6/4=  1.50".
  return figure + "= " + FormatReal(index, 5, 2);
}

std::string PercentFigure(double percent) { return FormatReal(percent, 4, 0); }

}  // namespace veld
