#pragma once
// Norms and slot groups the interpretation rules compare the profile with.
#include <cstdint>

#include "model/protocol.h"

namespace veld {

struct FactorNorm {
  int raised_above;  // raised when the count is above this
  int low_below;     // low when the count is below this; 0: never low
};

// Indexed by Factor (entry 0 unused).
constexpr FactorNorm kFactorNorms[10] = {
    {0, 0}, {3, 0},  // E'  t
    {5, 2},          // E   E
    {5, 3},          // e   e
    {1, 0},          // I'  s
    {3, 1},          // I   I  (low: no I answer at all)
    {5, 3},          // i   i
    {3, 1},          // M'  w  (low: no w answer at all)
    {3, 1},          // M   M  (low: no M answer at all)
    {1, 0},          // m   m
};

// Norms of the three lines and the three types, indexed by Total.
constexpr int kTotalNorms[7] = {0, 12, 8, 9, 8, 13, 9};

struct SlotGroup {
  int first, last;  // slots first..last; first 0: the factor has none
};

// The slots a DominanceTest empties for the factor that does not prevail.
constexpr SlotGroup kSlotGroups[10] = {
    {0, 0},   {5, 7},  // E'
    {8, 10},           // E
    {11, 12},          // e
    {13, 13},          // I'
    {0, 0},            // I
    {17, 19},          // i
    {20, 21},          // M'
    {0, 0},            // M
    {25, 26},          // m
};

}  // namespace veld
