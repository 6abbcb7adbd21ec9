#pragma once
// The profile charts of the HTML report, as inline SVG written by the
// program: the nine factor counts against their norms, and the three line
// and three type sums.
#include <string>

#include "model/run_state.h"

namespace veld {

// Every bar stands on a scale of 0..24 answers, this many units per answer,
// so a bar's height is its count times this.
constexpr int kChartUnitsPerAnswer = 6;

// How a factor count stands against its norm: above the norm, below the low
// mark, or between.
enum class NormStanding { kWithin, kRaised, kLow };
NormStanding StandingOf(Factor factor, int count);

// The factor label as psychologists write it: E′ E e I′ I i M′ M m.
const char* FactorLabel(Factor factor);
// The line or type label, in the factors' Latin letters: E I M OD ED NP.
const char* TotalLabel(Total total);

// ▲ above the norm, ▼ below the low mark, nothing between: beside a count,
// so that the standing shows in text and where a bar of 0 cannot.
const char* StandingMark(NormStanding standing);
// The charts' values in words, their text alternative.
std::string FactorChartDescription(const FactorCounts& counts);
std::string TotalsChartDescription(const ProfileTotals& totals);

std::string FactorChartSvg(const FactorCounts& counts);
std::string TotalsChartSvg(const ProfileTotals& totals);

}  // namespace veld
