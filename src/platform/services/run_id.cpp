/*
 * Gives the fixed run id held in the platform state or, without one, a new id from the random
 * device; a platform reset drops the fixed id.
 */
#include "platform/services/run_id.h"

#include <random>

#include "platform/pc/platform_state.h"

namespace veld {

namespace {

constexpr std::size_t kRunIdDigits = 32;

}  // namespace

std::string MakeRunId() {
  const std::string& fixed = Platform().fixed_run_id;
  if (!fixed.empty()) return fixed;
  static const char kHex[] = "0123456789abcdef";
  std::random_device entropy;
  std::string id;
  while (id.size() < kRunIdDigits) {
    std::uint32_t bits = entropy();
    // One draw gives eight digits, lowest four bits first, so an id takes four draws.
    for (int i = 0; i < 8 && id.size() < kRunIdDigits; ++i, bits >>= 4) id.push_back(kHex[bits & 15]);
  }
  return id;
}

bool FixRunId(std::string_view id) {
  if (id.empty()) {
    Platform().fixed_run_id.clear();
    return true;
  }
  if (id.size() != kRunIdDigits) return false;
  // Collected apart, so a bad character leaves the fixed id unchanged.
  std::string lower;
  for (char c : id) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    lower.push_back(c);
  }
  Platform().fixed_run_id = lower;
  return true;
}

}  // namespace veld
