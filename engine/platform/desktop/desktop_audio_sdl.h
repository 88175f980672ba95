// The desktop's audio output: the shared mixer pulled by SDL2's audio
// callback. The output is opened on first use; when SDL cannot open one (no
// sound hardware, no server) the device counts as absent and plays succeed
// without sounding. SDL_AUDIODRIVER selects the driver as usual ("dummy"
// runs the clock silently, "disk" writes the mix to a file).
//
// An open stream keeps the sound server and the sound card awake and wakes
// SDL's audio thread about ninety times a second even when it plays only
// silence, so the stream is closed once nothing has been audible for a
// short while and opened again by the next play. The mixer only moves on
// when pulled, so a sound started while the stream is closed loses nothing
// of its start.
#pragma once

#include "platform/audio_mixer.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class SdlAudioDevice final : public AudioMixer {
public:
    // 44100 frames a second, stereo.
    SdlAudioDevice();
    // Closes the output first, so no callback runs into a dying mixer.
    ~SdlAudioDevice() override;

    // Whether the output stream is open at this moment.
    bool StreamOpen() const;

protected:
    bool OpenOutput() override;
    void OutputWanted() override;

private:
    // SDL's audio callback: mixes, then notes when nothing audible is left.
    static void Mix(void* self, std::uint8_t* stream, int length);
    void NoteSilence();
    // The closer thread: closes the stream once silence has lasted.
    void CloseAfterSilence();
    // With streamMutex_ held.
    bool OpenStream();

    mutable std::mutex streamMutex_; // guards stream_; held across open and close
    std::uint32_t stream_ = 0;       // SDL_AudioDeviceID, 0 while closed
    bool subsystemReady_ = false;

    // Never held while the stream is opened or closed: the callback takes it.
    std::mutex silenceMutex_;
    std::condition_variable silenceChanged_;
    bool silent_ = false;
    bool quitting_ = false;
    std::thread closer_;
};
