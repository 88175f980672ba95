#include "sound_fixtures.h"

#include "platform/desktop/desktop_audio_sdl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

// Selects SDL's audio driver for one test.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(SdlAudioTest, DummyOutputPullsTheMixInRealTime) {
    AudioDriver driver("dummy");
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open());
    auto buffer = device.CreateBuffer({0, 4410, MakePcmFormat(1, 22050, 16)});
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, DSBPLAY_LOOPING), AudioResult::Ok);
    // The callback thread moves the cursor; wait for it, with a deadline.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    DWORD cursor = 0;
    while (cursor == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        buffer->GetCurrentPosition(&cursor, nullptr);
    }
    EXPECT_NE(cursor, 0u);
}

// Waits, with a deadline, until the condition holds.
template <typename Condition> bool WaitUntil(Condition condition, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// An idle gadget keeps no stream open; the next sound opens it again and is
// heard from its first sample. The disk driver starts a new file for each
// stream it opens, so the file shows what the new stream played.
TEST(SdlAudioTest, StreamClosesInSilenceAndReopensWithoutCuttingTheStart) {
    AudioDriver driver("disk");
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("lumi-sdl-disk-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        SdlAudioDevice device;
        ASSERT_TRUE(device.Open());
        EXPECT_TRUE(device.StreamOpen());
        ASSERT_TRUE(WaitUntil([&] { return !device.StreamOpen(); }, std::chrono::seconds(20)))
            << "the stream stays open while nothing plays";

        // A ramp in the output's own layout passes the mixer unchanged.
        std::vector<std::int16_t> ramp;
        for (int frame = 0; frame < 2000; ++frame) {
            ramp.push_back(static_cast<std::int16_t>(frame * 7 + 1));
            ramp.push_back(static_cast<std::int16_t>(-frame * 5 - 1));
        }
        ASSERT_TRUE(device.PlaySound(MakePcmFormat(2, 44100, 16), Samples16(ramp), SND_ASYNC));
        EXPECT_TRUE(device.StreamOpen());
        ASSERT_TRUE(WaitUntil([&] { return !device.VoicePlaying(); }, std::chrono::seconds(20)));

        // SDL may write a buffer of silence before it first calls the mixer;
        // the sound follows it whole.
        std::vector<std::int16_t> heard;
        auto heardWhole = [&] {
            std::ifstream in(file, std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
            std::vector<std::int16_t> samples(bytes.size() / 2);
            std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
            auto start = std::find_if(samples.begin(), samples.end(),
                                      [](std::int16_t sample) { return sample != 0; });
            start -= (start - samples.begin()) % 2; // a whole frame
            if (samples.end() - start < static_cast<std::ptrdiff_t>(ramp.size())) {
                return false;
            }
            heard.assign(start, start + static_cast<std::ptrdiff_t>(ramp.size()));
            return true;
        };
        ASSERT_TRUE(WaitUntil(heardWhole, std::chrono::seconds(20)));
        EXPECT_EQ(heard, ramp);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(file);
}

TEST(SdlAudioTest, NoOutputDeviceMeansAbsentAndSilentSuccess) {
    AudioDriver driver("no-such-driver");
    SdlAudioDevice device;
    EXPECT_FALSE(device.Open());
    EXPECT_EQ(device.CreateBuffer({0, 4410, MakePcmFormat(1, 22050, 16)}), nullptr);
    EXPECT_TRUE(device.PlaySound(MakePcmFormat(1, 22050, 16), Constant16(100, 1), SND_ASYNC));
}

} // namespace
