#pragma once
// The parts of the Windows device that device.cpp ties together: key
// translation, the window and its picture, the speaker.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <cstdint>
#include <windows.h>

namespace veld {

namespace windows_device {

// --- Keys (keys.cpp) ---

// What a key press means to the program or to the window.
struct KeyAction {
  enum class Kind {
    Translate,  // a printable key: its character message follows
    Swallow,    // nothing for the program, and no character or menu either
    System,     // for Windows itself (Alt+F4)
    Char,       // a character code
    Extended,   // 0 followed by a scan code
    ToggleFullscreen,
  };
  Kind kind = Kind::Translate;
  std::uint8_t code = 0;
};

struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool left_alt = false;
};
KeyModifiers CurrentModifiers();

KeyAction TranslateKeyDown(WPARAM virtual_key, KeyModifiers modifiers);

// The CP866 code of a character message's UTF-16 unit; 0 for a character
// CP866 lacks and for control characters.
std::uint8_t Cp866FromCharMessage(WPARAM unit);

// --- Window and picture (window.cpp) ---

// Creates and shows the window; false on failure.
bool CreateMainWindow();
void DestroyMainWindow();
HWND MainWindow();
// Paints the current 640x350 picture into the window at once.
void PresentFrame();
void ToggleFullscreen();
// Writes the picture to the first free screenNNN.png of the working directory.
void SaveScreenshot();
// The refresh interval of the window's display in microseconds.
std::uint64_t RefreshIntervalUs();

// --- What the window reports to the device (device.cpp) ---

void OnCharacter(std::uint8_t code);
void OnCloseRequest();
void OnRedrawNeeded();
// A trace line for measurements from outside (VELD_TRACE_PRESENT); `extra`
// is added at its end.
void Trace(const char* what, const char* extra = nullptr);

// --- Speaker (speaker.cpp) ---

// Starts the speaker's thread; without a sound card the program is silent.
void OpenSpeaker();
void CloseSpeaker();
void SpeakerFrequency(int hz);
void SpeakerBell();

}  // namespace windows_device

}  // namespace veld
