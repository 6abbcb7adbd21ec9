#pragma once
// The group conformity key: the answers that agree with the group on 14 of
// the pictures.
#include <array>
#include <string_view>

#include "model/run_state.h"

namespace veld {

struct ConformityEntry {
  int picture;
  std::string_view scoring_codes;
};

inline constexpr std::array<ConformityEntry, 14> kGroupConformityKey = {{
    {1, "wEM"},
    {2, "I"},
    {5, "i"},
    {6, "e"},
    {7, "E"},
    {10, "E"},
    {12, "Em"},
    {13, "e"},
    {15, "t"},
    {16, "EI"},
    {18, "te"},
    {19, "I"},
    {22, "w"},
    {24, "w"},
}};

// The key's entry for a picture, or nullptr when the picture has none.
constexpr const ConformityEntry* ConformityEntryOf(int picture) {
  for (const ConformityEntry& entry : kGroupConformityKey) {
    if (entry.picture == picture) return &entry;
  }
  return nullptr;
}

// True when `code` scores the entry's point.
constexpr bool AgreesWithGroup(const ConformityEntry& entry, ResponseCode code) {
  return code != 0 && entry.scoring_codes.find(static_cast<char>(code)) != std::string_view::npos;
}

}  // namespace veld
