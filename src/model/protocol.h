#pragma once
// The test's fixed sizes, the response codes, the factors and totals, and
// the tables a subject's answers are scored into.
#include <array>
#include <cstdint>

#include "model/one_based.h"

namespace veld {

constexpr int kPictureCount = 24;
// Lines of a situation text and answers of a picture.
constexpr int kItemLines = 9;

// One byte, one of nine case-sensitive letters; the menu position fixes it.
using ResponseCode = std::uint8_t;
constexpr std::array<ResponseCode, kItemLines> kResponseCodes = {'t', 'E', 'e', 's', 'I', 'i', 'w', 'M', 'm'};

// The nine factors in the order of their codes.
enum Factor : int { kEPrime = 1, kE, kESmall, kIPrime, kI, kISmall, kMPrime, kM, kMSmall };

// The factors' names in that order: as results.csv and the tables write them
// (ASCII prime), and as the reports and messages show them (typographic prime).
inline constexpr std::array<const char*, kItemLines> kFactorNames = {"E'", "E", "e", "I'", "I", "i", "M'", "M", "m"};
inline constexpr std::array<const char*, kItemLines> kFactorNamesShown = {"E′", "E",  "e", "I′", "I",
                                                                          "i",  "M′", "M", "m"};

// The six totals in their order.
enum Total : int { kLineE = 1, kLineI, kLineM, kTypeOD, kTypeED, kTypeNP };

using ResponseProtocol = OneBased<ResponseCode, kPictureCount>;
using FactorCounts = OneBased<std::uint8_t, kMSmall>;  // indexed by Factor
using ProfileTotals = OneBased<std::uint8_t, 6>;       // indexed by Total
using InterpretationSlots = OneBased<std::uint8_t, 30>;

}  // namespace veld
