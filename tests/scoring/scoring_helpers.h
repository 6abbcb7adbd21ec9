#pragma once
// Helpers shared by the scoring tests.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/run_state.h"

namespace veld {

// The nine counts in factor order: E', E, e, I', I, i, M', M, m.
using Nine = std::array<int, 9>;

// A protocol with the given counts, the codes placed one after another from
// picture 1; pictures left over get a byte that is no code.
inline ResponseProtocol ProtocolWithCounts(const Nine& counts) {
  ResponseProtocol protocol;
  std::size_t picture = 1;
  for (std::size_t f = 0; f < 9; ++f) {
    for (int n = 0; n < counts[f]; ++n) protocol[picture++] = kResponseCodes[f];
  }
  while (picture <= 24) protocol[picture++] = '?';
  return protocol;
}

inline ResponseProtocol ProtocolOf(const std::string& bytes) {
  ResponseProtocol protocol;
  for (std::size_t picture = 1; picture <= 24; ++picture) {
    protocol[picture] = static_cast<ResponseCode>(bytes.at(picture - 1));
  }
  return protocol;
}

// All 30 slots from a list of (slot, paragraph); slots not listed are 0.
inline std::array<int, 31> SlotsFrom(const std::vector<std::pair<int, int>>& filled) {
  std::array<int, 31> slots{};
  for (const auto& [slot, paragraph] : filled) slots.at(slot) = paragraph;
  return slots;
}

inline std::array<int, 31> SlotsOf(const RunState& state) {
  std::array<int, 31> slots{};
  for (std::size_t slot = 1; slot <= 30; ++slot) slots[slot] = state.Slots[slot];
  return slots;
}

}  // namespace veld
