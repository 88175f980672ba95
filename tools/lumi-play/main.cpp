// lumi-play: plays a WAV or MP3 file through the engine's sound classes, so
// a person can check by ear that the click and the voices sound here.
//
//   lumi-play [--buffer] [--loop] FILE
//   lumi-play --render OUT FILE
//
// By default the memory sound plays it (as the clock and the daily calendar
// do); --buffer starts the sound device with its silent stream and plays a
// buffer sound (as the monthly calendar does). --loop plays three rounds.
// --render plays it once through the memory sound on the headless device
// and writes what the device put out to OUT (a 16-bit PCM WAVE file), for
// checks that need the samples rather than an ear.
#include "base/text16.h"
#include "data/mg_file.h"
#include "platform/headless/headless_platform.h"
#include "platform/platform.h"
#include "platform/platform_registry.h"
#include "sound/buffer_sound.h"
#include "sound/memory_sound.h"
#include "sound/sound_device.h"
#include "sound/wave_source.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Options {
    bool buffer = false;
    bool loop = false;
    const char* render = nullptr;
    const char* file = nullptr;
};

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--buffer") {
            options->buffer = true;
        } else if (arg == "--loop") {
            options->loop = true;
        } else if (arg == "--render" && i + 1 < argc) {
            options->render = argv[++i];
        } else if (options->file == nullptr && !arg.starts_with("--")) {
            options->file = argv[i];
        } else {
            return false;
        }
    }
    const bool renderAlone = options->render == nullptr || (!options->buffer && !options->loop);
    return options->file != nullptr && renderAlone;
}

// The desktop backend when this build has it and there is a display to
// start it on: it owns the real output.
const char* ChooseBackend() {
    if (std::getenv("DISPLAY") == nullptr) {
        return "headless";
    }
    for (const PlatformBackend& backend : PlatformBackends()) {
        if (std::string_view(backend.name) == "desktop") {
            return backend.name;
        }
    }
    return "headless";
}

// Sleeps while the memory sound's voice sounds, at most limit seconds (the
// headless device never plays it out).
void WaitWhileVoicePlays(double limit) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (Sys().Audio().VoicePlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Plays the sound and waits while it sounds; returns the play result. One
// play of the memory sound is waited for until the output has taken all of
// it, as a compressed file's length is only estimated and a busy machine
// may fall behind; a loop, or the buffer sound, gets the estimated time.
int PlayAndWait(CSoundBase& sound, const Options& options, double seconds, bool memory) {
    constexpr double kOutputLag = 2.0;
    constexpr double kLastBlock = 0.2;
    int result = sound.Play(0, options.loop ? 1 : 0);
    if (memory && !options.loop) {
        WaitWhileVoicePlays(seconds + kOutputLag);
    } else {
        double rounds = options.loop ? 3.0 : 1.0;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds * rounds));
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kLastBlock));
    return result;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// 16-bit PCM RIFF WAVE of interleaved samples; false when they do not fit
// one or the file cannot be written.
bool WriteWave(const char* path, const std::vector<std::int16_t>& samples, WORD channels,
               DWORD rate) {
    if (samples.size() > (std::numeric_limits<std::uint32_t>::max() - 36) / 2) {
        return false;
    }
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataSize);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    PutLe(bytes, 36 + dataSize, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(bytes, 16, 4);
    PutLe(bytes, WAVE_FORMAT_PCM, 2);
    PutLe(bytes, channels, 2);
    PutLe(bytes, rate, 4);
    PutLe(bytes, rate * channels * 2, 4);
    PutLe(bytes, channels * 2u, 2);
    PutLe(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLe(bytes, dataSize, 4);
    for (std::int16_t sample : samples) {
        PutLe(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// One play of the memory sound on the headless device, advanced until the
// voice ends; the output goes to options.render.
int RenderOnDevice(HeadlessAudioDevice& device, const std::filesystem::path& path,
                   const Options& options) {
    CMGFile files;
    files.absolutePathMode = true;
    const std::u16string name = Utf8ToUtf16(path.string());
    std::unique_ptr<CMemorySound> sound(CMemorySound::Create(name.c_str()));
    if (sound == nullptr) {
        std::fprintf(stderr, "lumi-play: %s does not decode to PCM\n", options.file);
        return 1;
    }
    if (sound->Play(0, 0) == 0 || device.VoiceCalls().empty()) {
        std::fprintf(stderr, "lumi-play: %s: the play failed\n", options.file);
        return 1;
    }
    const HeadlessAudioDevice::VoiceCall& call = device.VoiceCalls().back();
    const std::size_t frames = call.bytes / call.format.blockAlign;
    // The voice's own length and a second more; a voice sounding past that
    // never ends.
    const std::size_t limit =
        (frames * device.OutputRate() / call.format.samplesPerSec + device.OutputRate()) *
        device.OutputChannels();
    while (device.VoicePlaying() && device.Output().size() < limit) {
        device.Advance(10);
    }
    if (device.VoicePlaying()) {
        std::fprintf(stderr, "lumi-play: %s: the voice did not end\n", options.file);
        return 1;
    }
    if (!WriteWave(options.render, device.Output(), device.OutputChannels(), device.OutputRate())) {
        std::fprintf(stderr, "lumi-play: %s: cannot write the file\n", options.render);
        return 1;
    }
    std::printf("%s: %zu frames handed to the device at %u Hz, %zu frames put out at %u Hz\n",
                options.file, frames, call.format.samplesPerSec,
                device.Output().size() / device.OutputChannels(), device.OutputRate());
    return 0;
}

int RenderFile(const std::filesystem::path& path, const Options& options) {
    HeadlessPlatform platform;
    InstallPlatform(&platform);
    const int code = RenderOnDevice(platform.Audio(), path, options);
    InstallPlatform(nullptr);
    return code;
}

// Everything that uses the backend, so it is all gone before the backend is.
int PlayFile(const std::filesystem::path& path, const Options& options, const char* backend) {
    CMGFile files;
    files.absolutePathMode = true;
    const std::u16string name = Utf8ToUtf16(path.string());

    WaveSource probe;
    if (!probe.Open(name.c_str(), WaveSource::kModeLoad)) {
        std::fprintf(stderr, "lumi-play: %s does not decode to PCM (%s)\n", options.file,
                     probe.Kind() == WaveSource::kKindOgg ? "Ogg" : "not RIFF WAVE or MPEG audio");
        return 1;
    }
    const WaveFormat& format = probe.PcmFormat();
    const double seconds = static_cast<double>(probe.PcmSize()) / format.avgBytesPerSec;
    std::printf("%s: %u Hz, %u channel(s), %u bits, %u PCM bytes (%.2f s)%s\n", options.file,
                format.samplesPerSec, format.channels, format.bitsPerSample, probe.PcmSize(),
                seconds, probe.IsPcm() ? "" : ", decoded from MPEG audio");
    std::printf("backend %s, output %s\n", backend,
                Sys().Audio().Open() ? "open" : "absent (plays succeed silently)");

    int result = 0;
    if (options.buffer) {
        SoundDevice device;
        device.Start(nullptr);
        std::unique_ptr<CBufferSound> sound(CBufferSound::Create(device, name.c_str()));
        if (sound == nullptr) {
            std::puts(SoundDevice::NoDevice() ? "no device: no buffer sound is made"
                                              : "the buffer sound could not be made");
            return SoundDevice::NoDevice() ? 0 : 1;
        }
        result = PlayAndWait(*sound, options, seconds, false);
        sound->Stop();
    } else {
        std::unique_ptr<CMemorySound> sound(CMemorySound::Create(name.c_str()));
        if (sound == nullptr) {
            std::puts("the memory sound could not be made");
            return 1;
        }
        result = PlayAndWait(*sound, options, seconds, true);
        sound->Stop();
    }
    std::printf("play %s\n", result ? "succeeded" : "failed");
    return result ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Line by line, so the report survives whatever happens at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fputs("usage: lumi-play [--buffer] [--loop] FILE\n"
                   "       lumi-play --render OUT FILE\n",
                   stderr);
        return 2;
    }
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(options.file, error);
    if (error || !std::filesystem::is_regular_file(path)) {
        std::fprintf(stderr, "lumi-play: %s: no such file\n", options.file);
        return 1;
    }

    if (options.render != nullptr) {
        return RenderFile(path, options);
    }
    const char* backend = ChooseBackend();
    SelectPlatform(backend);
    const int code = PlayFile(path, options, backend);
    // Before static destruction: the toolkit's state is gone by then.
    ReleasePlatform();
    return code;
}
