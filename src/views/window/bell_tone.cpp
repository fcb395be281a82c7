// The bell's tone: SDL's audio opened at the first bell, ALSA's own messages kept quiet.

#include "views/window/bell_tone.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <vector>

namespace qv::window {

namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports a missing sound card in eight lines on standard error, one per layer of its
// configuration, before SDL hears of it. Its messages go to a handler of our own that drops
// them; the bell says once, in one line, that it is silent. libasound is the one SDL loads.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;  // no ALSA: nothing to quieten, and SDL will not use it
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetErrorHandler = int (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(IgnoreAlsaMessage);
  }
  // Kept loaded: the handler must stay where ALSA calls it.
}

}  // namespace

void BellTone::Ring() {
  if (!audioTried_) {
    audioTried_ = true;
    QuietAlsa();
    if (sdl_.InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = 22050;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      SDL_AudioSpec have{};
      audio_ = sdl_.OpenAudioDevice(nullptr, 0, &want, &have, 0);
      audioRate_ = have.freq > 0 ? have.freq : want.freq;
      if (audio_ != 0) sdl_.PauseAudioDevice(audio_, 0);
    }
    static bool told = false;  // once per run, however often the window opens
    if (audio_ == 0 && !told) {
      told = true;
      std::cerr << "quadrivox: no sound device, the bell is silent ("
                << sdl::ShownReason(sdl_.GetError()) << ")\n";
    }
  }
  if (audio_ == 0) return;                          // no sound device: the bell is silent
  if (sdl_.GetQueuedAudioSize(audio_) > 0) return;  // one beep at a time
  // A square wave near the PC speaker's beep, with short ramps so it does not click.
  constexpr int kFrequency = 880;
  constexpr int kMilliseconds = 120;
  const int count = audioRate_ * kMilliseconds / 1000;
  const int ramp = audioRate_ / 200;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int edge = std::min({i, count - 1 - i, ramp});
    const int amplitude = 4000 * edge / std::max(ramp, 1);
    const bool high = (i * 2 * kFrequency / audioRate_) % 2 == 0;
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(high ? amplitude : -amplitude);
  }
  sdl_.QueueAudio(audio_, samples.data(),
                  static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

void BellTone::Close() {
  if (audio_ != 0) sdl_.CloseAudioDevice(audio_);
  audio_ = 0;
  audioTried_ = false;
}

}  // namespace qv::window
