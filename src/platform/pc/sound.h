#pragma once

namespace veld {

// The PC speaker.

// Sounds hz until changed; 18 Hz or less is ignored and the speaker keeps its state.
void snd_tone(int hz);
void snd_off();
// The frequency sounding now, 0 for silence.
int snd_current_hz();

}  // namespace veld
