#pragma once
// The three indices as the reports write them.
#include <string>

#include "model/run_state.h"

namespace veld {

// The independence index holds this when there are no e answers to divide by.
constexpr double kNoIndependenceIndex = 100.0;
bool HasIndependenceIndex(double index);

// "i/e", then "= " and the index in 5 characters with 2 decimals, or a
// single blank when there is no index.
std::string IndependenceFigure(const FactorCounts& counts, double index);

// A percentage in 4 characters without decimals, halves away from zero.
std::string PercentFigure(double percent);

}  // namespace veld
