/*
 * Holds the one platform record, created at first use, and resets all of it but the display's
 * generation, which moves on by one.
 */
#include "platform/pc/platform_state.h"

namespace veld {

PlatformState& Platform() {
  static PlatformState state;
  return state;
}

void platform_reset() {
  const std::uint64_t generation = Platform().display.generation;
  Platform() = PlatformState{};
  Platform().display.generation = generation + 1;
}

}  // namespace veld
