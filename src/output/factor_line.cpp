#include "output/factor_line.h"

#include <array>
#include <string_view>

namespace veld {

namespace {

struct FactorLabel {
  Factor factor;
  std::string_view label;
};

// The double-quote mark stands for the prime; the ninth label has always
// been spelled with k, and stored summaries rely on it.
constexpr std::array<FactorLabel, 9> kFactorLabels = {{
    {kEPrime, "E\"="},
    {kE, "  E="},
    {kESmall, "  e="},
    {kIPrime, "  I\"="},
    {kI, "  I="},
    {kISmall, "  i="},
    {kMPrime, "  M\"="},
    {kM, "  M="},
    {kMSmall, "  k="},
}};

}  // namespace

std::string FactorLine(const FactorCounts& counts) {
  std::string line;
  for (const FactorLabel& pair : kFactorLabels) {
    line += pair.label;
    line += std::to_string(counts[pair.factor]);
  }
  return line;
}

}  // namespace veld
