#include "output/portable_names.h"

#include <array>
#include <utility>

namespace veld {

namespace {

// The one table of names that change; every other column keeps its own.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kRenamed = {{
    {"E'", "E_OD"},
    {"E", "E_ED"},
    {"e", "E_NP"},
    {"I'", "I_OD"},
    {"I", "I_ED"},
    {"i", "I_NP"},
    {"M'", "M_OD"},
    {"M", "M_ED"},
    {"m", "M_NP"},
}};

}  // namespace

std::string PortableName(std::string_view column) {
  for (const auto& [name, portable] : kRenamed) {
    if (column == name) return std::string(portable);
  }
  return std::string(column);
}

}  // namespace veld
