#pragma once
// The parts of the SDL device that sdl.cpp ties together: key translation,
// the window and its picture, the speaker.
#include <SDL.h>
#include <cstdint>
#include <string>

namespace veld {

namespace sdl_device {

// --- Keys (sdl_keys.cpp) ---

// What a key press means to the program or to the window.
struct KeyAction {
  enum class Kind {
    None,      // nothing for the program (a printable key: its text event follows)
    Char,      // a character code
    Extended,  // 0 followed by a scan code
    ToggleFullscreen,
    SaveScreenshot,
  };
  Kind kind = Kind::None;
  std::uint8_t code = 0;
  // A text event that the same press may still bring must be dropped, so
  // that the key is not delivered twice.
  bool swallow_text = false;
};

KeyAction TranslateKeyDown(const SDL_Keysym& key);

// The CP866 codes of a text event (UTF-8); characters CP866 lacks and
// control characters are dropped.
std::string TextToCp866(const char* utf8);

// --- Window and picture (sdl_window.cpp) ---

// Creates the window and its renderer; false (SDL error set) on failure.
bool CreateWindow();
void DestroyWindow();
bool HasWindow();
SDL_Window* Window();
// Draws the current 640x350 picture into the window and shows it.
void PresentFrame();
void ToggleFullscreen();
// After a renderer reset: the textures are made anew at the next present.
void ResetTextures();
// After a move to another display: its refresh rate is looked up again.
void ForgetRefreshRate();
// Writes the picture to the first free screenNNN.png of the working directory.
void SaveScreenshot();
// The display's refresh interval in microseconds.
std::uint64_t RefreshIntervalUs();

// --- Speaker (sdl_audio.cpp) ---

// Opens the audio device; without one the program runs silently.
void OpenSpeaker();
void CloseSpeaker();
void SpeakerFrequency(int hz);
void SpeakerBell();

}  // namespace sdl_device

}  // namespace veld
