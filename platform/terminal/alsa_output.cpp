// The few ALSA calls the speaker needs, looked up with dlsym. Their types are written out here
// from the library's documented interface; the numeric constants are the library's stable ABI.
#include "platform/terminal/alsa_output.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/terminal/system_clock.hpp"

namespace platform::terminal {

// Plays square-wave tones through libasound, bound at run time. Opening loads the library, fills a
// table of its functions, silences its error printing and opens the device without blocking; a
// step that fails after the load undoes the earlier ones through close. Playing makes the tone in
// chunks and hands them over until the deadline, waiting by the caller's function when the device
// takes no more. A null pcm_ marks the sound as gone, and playing then only waits.
struct Pcm;

namespace {

constexpr int kStreamPlayback = 0;      // SND_PCM_STREAM_PLAYBACK
constexpr int kFormatS16LittleEnd = 2;  // SND_PCM_FORMAT_S16_LE
constexpr int kAccessInterleaved = 3;   // SND_PCM_ACCESS_RW_INTERLEAVED
constexpr int kOpenNonBlocking = 1;     // SND_PCM_NONBLOCK
constexpr unsigned kLatencyUs = 50'000;
constexpr std::int16_t kAmplitude = 6500;  // about 20 % of full scale
// 48000 * 3 / 1000 = 144 samples, or 3 ms.
constexpr std::int64_t kRampSamples = kSampleRate * 3 / 1000;
constexpr std::size_t kChunkSamples = kSampleRate / 100;  // 10 ms
constexpr std::int64_t kRetryNs = 5'000'000;

using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);

void silent_errors(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

struct AlsaOutput::Library {
  int (*open)(Pcm** pcm, const char* name, int stream, int mode);
  int (*set_params)(Pcm* pcm, int format, int access, unsigned channels, unsigned rate,
                    int soft_resample, unsigned latency_us);
  long (*writei)(Pcm* pcm, const void* buffer, unsigned long frames);
  int (*recover)(Pcm* pcm, int error, int silent);
  int (*close)(Pcm* pcm);
  int (*set_error_handler)(ErrorHandler handler);
  int (*free_configuration)();
};

void square_wave(std::span<std::int16_t> samples, int frequency_hz, std::int64_t first,
                 std::int64_t total) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Counted from the start of the tone, not of the chunk, so that the wave runs on unbroken
    // across chunks. At 1000 Hz, n * 2000 / 48000 grows by one every 24 samples: 0 to 23 are high,
    // 24 to 47 low.
    std::int64_t n = first + static_cast<std::int64_t>(i);
    // The sign flips every half period: place in the period from n * f / rate.
    bool high = (n * frequency_hz * 2 / kSampleRate) % 2 == 0;
    // The distance to the nearer end of the tone, capped at the ramp: sample 72 of a long tone
    // gets 6500 * 72 / 144 = 3250, and samples past the end get 0.
    std::int64_t edge = std::min({n, total - 1 - n, kRampSamples});
    std::int64_t level = edge < 0 ? 0 : kAmplitude * edge / kRampSamples;
    samples[i] = static_cast<std::int16_t>(high ? level : -level);
  }
}

AlsaOutput::~AlsaOutput() {
  close();
}

template <typename Function>
static bool look_up(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool AlsaOutput::open() {
  library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library_) return false;
  static Library functions;
  bool found = look_up(library_, "snd_pcm_open", functions.open) &&
               look_up(library_, "snd_pcm_set_params", functions.set_params) &&
               look_up(library_, "snd_pcm_writei", functions.writei) &&
               look_up(library_, "snd_pcm_recover", functions.recover) &&
               look_up(library_, "snd_pcm_close", functions.close) &&
               look_up(library_, "snd_lib_error_set_handler", functions.set_error_handler) &&
               look_up(library_, "snd_config_update_free_global", functions.free_configuration);
  if (!found) {
    // functions_ is still null here, so close only unloads the library and calls nothing through
    // the incomplete table.
    close();
    return false;
  }
  functions_ = &functions;
  functions_->set_error_handler(silent_errors);
  if (functions_->open(&pcm_, "default", kStreamPlayback, kOpenNonBlocking) < 0) {
    pcm_ = nullptr;
    close();
    return false;
  }
  if (functions_->set_params(pcm_, kFormatS16LittleEnd, kAccessInterleaved, 1, kSampleRate, 1,
                             kLatencyUs) < 0) {
    close();
    return false;
  }
  return true;
}

void AlsaOutput::close() {
  // The device goes first and the library last, since the functions called here live in it; the
  // nulls let a second close do nothing.
  if (pcm_ && functions_) functions_->close(pcm_);
  pcm_ = nullptr;
  // The library keeps the parsed configuration files until told to let them go.
  if (functions_) functions_->free_configuration();
  if (library_) dlclose(library_);
  library_ = nullptr;
  functions_ = nullptr;
}

void AlsaOutput::play(int frequency_hz, std::int64_t deadline_ns,
                      const std::function<bool(std::int64_t)>& sleep_until) {
  std::int64_t now = monotonic_ns();
  // A deadline 100 ms ahead gives 4800 samples; one already past gives none, and the loop is
  // skipped.
  std::int64_t total = (deadline_ns - now) * kSampleRate / 1'000'000'000;
  std::vector<std::int16_t> chunk(kChunkSamples);
  std::int64_t written = 0;
  while (pcm_ && written < total && (now = monotonic_ns()) < deadline_ns) {
    std::size_t count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()), total - written));
    square_wave(std::span(chunk).first(count), frequency_hz, written, total);
    long result = functions_->writei(pcm_, chunk.data(), count);
    if (result > 0) {
      // The device may take fewer frames than offered; the next chunk is made from the first one
      // not taken.
      written += result;
    } else if (result == -EAGAIN || result == 0) {
      if (!sleep_until(std::min(deadline_ns, now + kRetryNs))) return;
    } else if (functions_->recover(pcm_, static_cast<int>(result), 1) < 0) {
      // Clears pcm_, which ends this loop and leaves later tones silent.
      close();
    }
  }
  sleep_until(deadline_ns);
}

}  // namespace platform::terminal
