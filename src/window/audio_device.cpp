#include "window/audio_device.hpp"

#include <span>

#include <SDL.h>
// The build links ALSA wherever its header is installed.
#if __has_include(<alsa/asoundlib.h>)
#define TAVIK_QUIET_ALSA 1
#include <alsa/asoundlib.h>
#endif

namespace tavik {

namespace {

#if TAVIK_QUIET_ALSA
// ALSA prints its own errors on stderr while SDL looks for a device (eight lines
// on a machine without a sound card); the engine reports the failure once itself.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// Keeps ALSA quiet while SDL opens the device; SDL loads the same library, so
// the handler set here is the one it reports through.
class QuietAlsa {
public:
    QuietAlsa() { snd_lib_error_set_handler(&ignore_alsa_error); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};
#else
struct QuietAlsa {};
#endif

// Fills SDL's buffer (interleaved stereo float) from the mixer.
void feed(void* mixer, Uint8* stream, int length) {
    const std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
    static_cast<audio::Mixer*>(mixer)->render(out);
}

}  // namespace

Result<std::unique_ptr<AudioDevice>> AudioDevice::open() {
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Error(std::string("audio: ") + SDL_GetError());
    auto mixer = std::make_shared<audio::Mixer>();
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(mixer->sample_rate());
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &feed;
    wanted.userdata = mixer.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to what the device wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        Error error(std::string("audio: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return error;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(device, std::move(mixer)));
}

AudioDevice::AudioDevice(std::uint32_t device, std::shared_ptr<audio::Mixer> mixer)
    : device_(device), mixer_(std::move(mixer)) {}

AudioDevice::~AudioDevice() {
    // Returns once the audio thread has stopped calling the mixer.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace tavik
