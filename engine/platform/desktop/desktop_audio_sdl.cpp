#include "desktop_audio_sdl.h"

#include <SDL.h>

#include <chrono>

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr Uint16 kCallbackFrames = 512; // about 12 ms a callback
// Silence this long closes the stream: long enough that a run of clicks
// does not reopen it for each, short enough that the sound server can
// suspend the card soon after.
constexpr auto kSilenceBeforeClose = std::chrono::seconds(2);

} // namespace

SdlAudioDevice::SdlAudioDevice() : AudioMixer(kOutputRate, kOutputChannels) {}

SdlAudioDevice::~SdlAudioDevice() {
    {
        std::lock_guard lock(silenceMutex_);
        quitting_ = true;
    }
    silenceChanged_.notify_all();
    if (closer_.joinable()) {
        closer_.join();
    }
    std::lock_guard lock(streamMutex_);
    if (stream_ != 0) {
        SDL_CloseAudioDevice(stream_);
    }
    if (subsystemReady_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioDevice::StreamOpen() const {
    std::lock_guard lock(streamMutex_);
    return stream_ != 0;
}

void SdlAudioDevice::Mix(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    std::size_t frames =
        static_cast<std::size_t>(length) / (sizeof(std::int16_t) * kOutputChannels);
    device->Render(reinterpret_cast<std::int16_t*>(stream), frames);
    if (!device->Audible()) {
        device->NoteSilence();
    }
}

bool SdlAudioDevice::OpenOutput() {
    // The audio subsystem brings SDL's event subsystem, whose SIGINT and
    // SIGTERM handlers would turn those signals into events nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    std::lock_guard lock(streamMutex_);
    subsystemReady_ = true;
    if (!OpenStream()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemReady_ = false;
        return false;
    }
    closer_ = std::thread(&SdlAudioDevice::CloseAfterSilence, this);
    return true;
}

bool SdlAudioDevice::OpenStream() {
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kCallbackFrames;
    wanted.callback = &SdlAudioDevice::Mix;
    wanted.userdata = this;
    // No allowed changes: SDL converts our format to whatever the hardware
    // takes, so the mixer always renders one known layout.
    SDL_AudioSpec obtained{};
    stream_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (stream_ == 0) {
        return false;
    }
    SDL_PauseAudioDevice(stream_, 0);
    return true;
}

void SdlAudioDevice::OutputWanted() {
    {
        std::lock_guard lock(silenceMutex_);
        silent_ = false;
    }
    silenceChanged_.notify_all();
    std::lock_guard lock(streamMutex_);
    // A device that has gone away since stays closed: the play is silent,
    // as on a machine without sound.
    if (subsystemReady_ && stream_ == 0) {
        OpenStream();
    }
}

void SdlAudioDevice::NoteSilence() {
    std::lock_guard lock(silenceMutex_);
    if (!silent_) {
        silent_ = true;
        silenceChanged_.notify_all();
    }
}

void SdlAudioDevice::CloseAfterSilence() {
    std::unique_lock lock(silenceMutex_);
    while (true) {
        silenceChanged_.wait(lock, [this] { return quitting_ || silent_; });
        if (quitting_) {
            return;
        }
        bool interrupted = silenceChanged_.wait_for(lock, kSilenceBeforeClose,
                                                    [this] { return quitting_ || !silent_; });
        if (interrupted) {
            continue;
        }
        // Closing joins SDL's audio thread, whose callback may be waiting
        // for this lock.
        lock.unlock();
        {
            std::lock_guard stream(streamMutex_);
            // A play that came in meanwhile keeps the stream.
            if (stream_ != 0 && !Audible()) {
                SDL_CloseAudioDevice(stream_);
                stream_ = 0;
            }
        }
        lock.lock();
        silent_ = false; // noted again by the next stream's callback
    }
}
