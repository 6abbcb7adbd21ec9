// The speaker through waveOut: a thread of its own keeps a few short buffers
// queued, filled from the shared square wave. An open waveOut stream costs
// CPU even when silent, so the stream is closed after a silent spell and
// opened again with the next tone; without a sound card nothing is opened
// and the program runs silently.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/device/speaker_wave.h"
#include "platform/device/windows/windows_internal.h"

namespace veld {

namespace windows_device {
namespace {

constexpr int kBuffers = 4;
constexpr int kBufferFrames = 256;                             // about 5 ms each, 21 ms queued
constexpr int kCloseAfterSilentFrames = kSpeakerSampleRateHz;  // 1 s
// After a failed open (no sound card) the next try waits this long.
constexpr ULONGLONG kRetryOpenMs = 10000;

struct Speaker {
  std::thread thread;
  HANDLE wake = nullptr;  // a change of frequency, a bell, the stop
  std::atomic<int> target_hz{0};
  std::atomic<int> bell_requests{0};
  std::atomic<bool> stop{false};
};

Speaker& S() {
  static Speaker speaker;
  return speaker;
}

// The stream and its buffers, owned by the speaker's thread.
class Stream {
 public:
  Stream() : done_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~Stream() {
    Close();
    if (done_) CloseHandle(done_);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  bool IsOpen() const { return out_ != nullptr; }
  HANDLE DoneEvent() const { return done_; }

  bool Open() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSpeakerSampleRateHz;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kSpeakerSampleRateHz * 2;
    if (!done_ || waveOutOpen(&out_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done_), 0, CALLBACK_EVENT) !=
                      MMSYSERR_NOERROR) {
      out_ = nullptr;
      return false;
    }
    for (int i = 0; i < kBuffers; ++i) {
      samples_[i].assign(kBufferFrames, 0);
      headers_[i] = WAVEHDR{};
      headers_[i].lpData = reinterpret_cast<LPSTR>(samples_[i].data());
      headers_[i].dwBufferLength = kBufferFrames * sizeof(std::int16_t);
      waveOutPrepareHeader(out_, &headers_[i], sizeof headers_[i]);
      headers_[i].dwFlags |= WHDR_DONE;  // free to be filled
    }
    return true;
  }

  void Close() {
    if (!out_) return;
    waveOutReset(out_);
    for (WAVEHDR& header : headers_) waveOutUnprepareHeader(out_, &header, sizeof header);
    waveOutClose(out_);
    out_ = nullptr;
  }

  // Fills and queues every buffer that has been played; their number.
  int Refill(SpeakerWave& wave, int hz, int bells) {
    int filled = 0;
    for (int i = 0; i < kBuffers; ++i) {
      if (!(headers_[i].dwFlags & WHDR_DONE)) continue;
      wave.Render(hz, bells, samples_[i].data(), kBufferFrames);
      headers_[i].dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
      if (waveOutWrite(out_, &headers_[i], sizeof headers_[i]) != MMSYSERR_NOERROR) {
        headers_[i].dwFlags |= WHDR_DONE;
      }
      ++filled;
    }
    return filled;
  }

 private:
  HWAVEOUT out_ = nullptr;
  HANDLE done_ = nullptr;
  WAVEHDR headers_[kBuffers]{};
  std::vector<std::int16_t> samples_[kBuffers];
};

void Run() {
  Speaker& s = S();
  Stream stream;
  SpeakerWave wave;
  int bells_seen = 0;
  int silent_frames = 0;
  ULONGLONG failed_at_ms = 0;
  bool failed = false;
  while (!s.stop.load()) {
    const int hz = s.target_hz.load();
    const int bells = s.bell_requests.load();
    const bool wanted = hz > 0 || bells != bells_seen;
    if (!stream.IsOpen()) {
      if (wanted && (!failed || GetTickCount64() - failed_at_ms >= kRetryOpenMs)) {
        failed = !stream.Open();
        if (failed) failed_at_ms = GetTickCount64();
        silent_frames = 0;
      }
      if (!stream.IsOpen()) {
        bells_seen = bells;  // a bell nobody can hear is not kept for later
        WaitForSingleObject(s.wake, INFINITE);
        continue;
      }
    }
    const int filled = stream.Refill(wave, hz, bells);
    bells_seen = bells;
    silent_frames = wave.Silent() && hz == 0 ? silent_frames + filled * kBufferFrames : 0;
    if (silent_frames >= kCloseAfterSilentFrames) {
      stream.Close();
      continue;
    }
    const HANDLE events[2] = {stream.DoneEvent(), s.wake};
    WaitForMultipleObjects(2, events, FALSE, INFINITE);
  }
}

}  // namespace

void OpenSpeaker() {
  Speaker& s = S();
  if (s.thread.joinable()) return;
  s.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!s.wake) return;
  s.stop = false;
  s.thread = std::thread(Run);
}

void CloseSpeaker() {
  Speaker& s = S();
  if (!s.thread.joinable()) return;
  s.stop = true;
  SetEvent(s.wake);
  s.thread.join();
  CloseHandle(s.wake);
  s.wake = nullptr;
}

void SpeakerFrequency(int hz) {
  Speaker& s = S();
  const int value = hz > 0 ? hz : 0;
  if (s.target_hz.exchange(value) != value && s.wake) SetEvent(s.wake);
}

void SpeakerBell() {
  Speaker& s = S();
  s.bell_requests.fetch_add(1);
  if (s.wake) SetEvent(s.wake);
}

}  // namespace windows_device

}  // namespace veld
