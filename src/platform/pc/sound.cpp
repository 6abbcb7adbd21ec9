/*
 * Passes speaker changes to the device and keeps the frequency in the platform state, where it can
 * be read back.
 */
#include "platform/pc/sound.h"

#include "platform/device/device.h"
#include "platform/pc/platform_state.h"

namespace veld {

void snd_tone(int hz) {
  if (hz <= 18) return;
  Platform().speaker_hz = hz;
  device::SetSpeaker(hz);
}

void snd_off() {
  Platform().speaker_hz = 0;
  device::SetSpeaker(0);
}

int snd_current_hz() { return Platform().speaker_hz; }

}  // namespace veld
