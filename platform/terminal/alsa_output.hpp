// Tones on the sound card through ALSA, with libasound loaded at run time so that the program
// also runs where it is missing. The device is opened once and kept open between tones; ALSA's
// own error printing is silenced, since it would write over the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace platform::terminal {

inline constexpr int kSampleRate = 48000;

// Fills the samples with a square wave of the frequency, at about a fifth of full scale, with
// short ramps at the start and the end of the tone (no clicks). first is the place of samples[0]
// in a tone of total samples.
void square_wave(std::span<std::int16_t> samples, int frequency_hz, std::int64_t first,
                 std::int64_t total);

class AlsaOutput {
 public:
  AlsaOutput() = default;
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;
  ~AlsaOutput();

  // Loads libasound and opens the default playback device; false when either fails.
  bool open();
  // Queues the tone until the monotonic deadline, waiting with sleep_until whenever the device's
  // buffer is full; returns at the deadline at the latest, or as soon as sleep_until returns
  // false (the tone is cut there). A device error ends the sound for the rest of the run (the
  // waits still hold).
  void play(int frequency_hz, std::int64_t deadline_ns,
            const std::function<bool(std::int64_t)>& sleep_until);
  bool is_open() const { return pcm_ != nullptr; }

 private:
  struct Library;
  void close();

  void* library_ = nullptr;
  struct Pcm* pcm_ = nullptr;
  const Library* functions_ = nullptr;
};

}  // namespace platform::terminal
