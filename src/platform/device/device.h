#pragma once
// The device boundary: the only calls through which the program meets a real
// (or a simulated) machine. sdl.cpp and headless.cpp each define all of them;
// which one a program has is chosen at link time.
#include <cstdint>
#include <string_view>

namespace veld {

namespace device {

// Opens the screen: 0, or a negative graphics result code (no display).
int Open();

// The program asks whether a key is waiting (it polls): move pending input
// into the keyboard queue; present the screen if it changed.
void PollInput();

// The program blocks until a key is waiting or timeout_ms has passed
// (negative: no limit). Presents the screen if it changed, then sleeps.
void WaitForInput(int timeout_ms);

// clk_delay: presents the screen if it changed, then waits ms milliseconds.
void Delay(int ms);

// Milliseconds since the program started.
std::uint64_t NowMs();
// Seed for the random generator, from the time of day.
std::uint32_t TimeOfDaySeed();

// The speaker: a square wave at hz, 0 for silence.
void SetSpeaker(int hz);
// The console bell: a short beep of its own.
void Bell();

// A fatal error: the message (UTF-8) is shown to the operator.
void ReportFatal(std::string_view message_utf8);

// The program ends with `exit_code`; the device finishes its work.
void Finish(int exit_code);

}  // namespace device

}  // namespace veld
