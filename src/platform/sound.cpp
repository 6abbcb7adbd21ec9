/*
 * Drives the device's speaker and remembers the frequency set; requests up to 18 change nothing.
 */
#include "platform/sound.h"

#include "platform/device/device.h"

namespace {
int g_hz = 0;
}

void snd_tone(int hz) {
  if (hz <= 18) return;
  g_hz = hz;
  device::SetSpeaker(hz);
}

void snd_off() {
  g_hz = 0;
  device::SetSpeaker(0);
}

int snd_current_hz() { return g_hz; }
