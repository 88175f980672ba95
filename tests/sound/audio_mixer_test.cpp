/*
 * Exercises HeadlessAudioDevice, a software mixer that renders buffers and a one-shot voice into
 * interleaved stereo 16-bit output at 44100 frames per second, advanced in simulated frames. The
 * tests fill buffers through Lock/Unlock, then check format conversion, volume, play cursors,
 * notification positions, lock wrapping and parameter checks. They also cover voice replacement,
 * behaviour with no output present, and the Audible flag that says whether an output may be
 * stopped.
 */
#include "sound_fixtures.h"

#include "platform/headless/headless_audio.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Creates a buffer sized exactly to the PCM with volume control, locks its whole length, copies
// the bytes in and unlocks. It returns nullptr when the device refuses the format.
std::shared_ptr<AudioBuffer> FilledBuffer(HeadlessAudioDevice& device, const WaveFormat& format,
                                          const Bytes& pcm) {
    auto buffer = device.CreateBuffer({DSBCAPS_CTRLVOLUME, static_cast<DWORD>(pcm.size()), format});
    if (buffer == nullptr) {
        return nullptr;
    }
    LockedRegion region;
    EXPECT_EQ(buffer->Lock(0, static_cast<DWORD>(pcm.size()), &region), AudioResult::Ok);
    std::copy(pcm.begin(), pcm.end(), region.first);
    buffer->Unlock(region);
    return buffer;
}

// Counts each Signal call so tests can see how many times a notification position was reached.
struct CountingSignal final : AudioSignal {
    std::atomic<int> count{0};
    void Signal() override { ++count; }
};

// 8-bit input is unsigned, so 0xC0 becomes (192 - 128) * 256 = 16384, and 0xA0 / 0x60 become
// ±8192. Mono is copied to both channels. A volume of -600 hundredths of a dB scales by
// 10^(-6/20), so 16384 becomes 8211, and DSBVOLUME_MIN silences the output.
TEST(AudioMixerTest, ConvertsEveryLayoutToTheOutput) {
    struct Case {
        const char* name;
        WaveFormat format;
        Bytes frame;
        LONG volume;
        std::int16_t left, right;
    };
    const Case cases[] = {
        {"mono 16-bit 22050", MakePcmFormat(1, 22050, 16), Samples16({16384}), 0, 16384, 16384},
        {"mono 8-bit 11025", MakePcmFormat(1, 11025, 8), {0xC0}, 0, 16384, 16384},
        {"stereo 16-bit 44100", MakePcmFormat(2, 44100, 16), Samples16({8192, -8192}), 0, 8192,
         -8192},
        {"stereo 8-bit 48000", MakePcmFormat(2, 48000, 8), {0xA0, 0x60}, 0, 8192, -8192},
        {"-6 dB", MakePcmFormat(1, 44100, 16), Samples16({16384}), -600, 8211, 8211},
        {"floor", MakePcmFormat(1, 44100, 16), Samples16({16384}), DSBVOLUME_MIN, 0, 0},
    };
    for (const Case& c : cases) {
        HeadlessAudioDevice device;
        Bytes pcm;
        // 64 copies of the frame, looped, give constant input whatever the rate, so every output
        // frame can be checked within ±1.
        for (int i = 0; i < 64; ++i) {
            pcm.insert(pcm.end(), c.frame.begin(), c.frame.end());
        }
        auto buffer = FilledBuffer(device, c.format, pcm);
        ASSERT_NE(buffer, nullptr) << c.name;
        ASSERT_EQ(buffer->SetVolume(c.volume), AudioResult::Ok);
        ASSERT_EQ(buffer->Play(0, DSBPLAY_LOOPING), AudioResult::Ok);
        device.AdvanceFrames(300);
        const auto& out = device.Output();
        ASSERT_EQ(out.size(), 600u);
        for (std::size_t i = 0; i < out.size(); i += 2) {
            ASSERT_NEAR(out[i], c.left, 1) << c.name << " frame " << i / 2;
            ASSERT_NEAR(out[i + 1], c.right, 1) << c.name << " frame " << i / 2;
        }
    }
}

// At 22050 Hz each source frame spans two 44100 Hz output frames. After 1500 output frames the
// cursor is at 750 frames, which is 1500 bytes. The 1000-frame one-shot ends after 2000 output
// frames, so by 2500 its status has cleared.
TEST(AudioMixerTest, OneShotPlaysItsLengthAtItsOwnRateThenStops) {
    HeadlessAudioDevice device;
    auto buffer = FilledBuffer(device, MakePcmFormat(1, 22050, 16), Constant16(1000, 2000));
    ASSERT_EQ(buffer->Play(0, 0), AudioResult::Ok);
    device.AdvanceFrames(1500);
    DWORD status = 0, cursor = 0;
    buffer->GetStatus(&status);
    buffer->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, DSBSTATUS_PLAYING);
    EXPECT_EQ(cursor, 1500u); // 750 frames of 2 bytes

    device.AdvanceFrames(1000);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    std::size_t sounding = 0;
    for (std::size_t i = 0; i < device.Output().size(); i += 2) {
        sounding += device.Output()[i] != 0;
    }
    EXPECT_EQ(sounding, 2000u); // 1000 frames at half the output rate
}

// A mono 16-bit 44100 Hz buffer moves 2 bytes per output frame through 400 bytes. A position fires
// once the byte at that offset has played, not when the cursor reaches it. Notification positions
// can only be set while the buffer is stopped.
TEST(AudioMixerTest, NotificationFiresWhenItsByteHasPlayed) {
    HeadlessAudioDevice device;
    auto buffer = FilledBuffer(device, MakePcmFormat(1, 44100, 16), Constant16(200, 0));
    CountingSignal first, last;
    const AudioNotifyPosition positions[] = {{99, &first}, {399, &last}};
    ASSERT_EQ(buffer->SetNotificationPositions(positions), AudioResult::Ok);
    ASSERT_EQ(buffer->Play(0, DSBPLAY_LOOPING), AudioResult::Ok);
    EXPECT_EQ(buffer->SetNotificationPositions(positions), AudioResult::Failed);

    device.AdvanceFrames(49); // cursor on byte 98: byte 99 still to play
    EXPECT_EQ(first.count, 0);
    device.AdvanceFrames(1);
    EXPECT_EQ(first.count, 1);
    device.AdvanceFrames(149);
    EXPECT_EQ(last.count, 0);
    device.AdvanceFrames(1); // the last byte: the cursor wraps to 0
    EXPECT_EQ(last.count, 1);
    DWORD cursor = 1;
    buffer->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 0u);
    // 100 more frames move the cursor from 0 to 200, past byte 99 again but not byte 399.
    device.AdvanceFrames(100);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(last.count, 1);
}

// Locking 20 bytes at offset 90 of a 100-byte buffer splits into 10 bytes at the end and 10 from
// the start, so second is the buffer start and first lies 90 bytes past it. Offsets of 100 or
// more, lengths over 100, 24-bit formats and a 2-byte buffer are all refused.
TEST(AudioMixerTest, LockedRegionWrapsAndStaysInside) {
    HeadlessAudioDevice device;
    auto buffer = device.CreateBuffer({0, 100, MakePcmFormat(1, 8000, 8)});
    ASSERT_NE(buffer, nullptr);
    LockedRegion region;
    ASSERT_EQ(buffer->Lock(90, 20, &region), AudioResult::Ok);
    EXPECT_EQ(region.firstBytes, 10u);
    EXPECT_EQ(region.secondBytes, 10u);
    EXPECT_EQ(region.second + 90, region.first);
    EXPECT_EQ(buffer->Lock(100, 1, &region), AudioResult::InvalidParam);
    EXPECT_EQ(buffer->Lock(0, 101, &region), AudioResult::InvalidParam);
    EXPECT_EQ(buffer->SetCurrentPosition(100), AudioResult::InvalidParam);
    EXPECT_EQ(device.CreateBuffer({0, 100, MakePcmFormat(1, 8000, 24)}), nullptr);
    EXPECT_EQ(device.CreateBuffer({0, 2, MakePcmFormat(1, 8000, 8)}), nullptr);
}

// The second PlaySound replaces the first voice, so once output is cleared every sample is the
// looping -3000. StopSounds ends the voice, and a 24-bit format is refused.
TEST(AudioMixerTest, VoiceReplacesWhatItPlaysAndStops) {
    HeadlessAudioDevice device;
    const WaveFormat format = MakePcmFormat(1, 44100, 16);
    ASSERT_TRUE(device.PlaySound(format, Constant16(100, 1000), SND_ASYNC));
    device.AdvanceFrames(10);
    ASSERT_TRUE(device.PlaySound(format, Constant16(100, -3000), SND_ASYNC | SND_LOOP));
    device.ClearOutput();
    device.AdvanceFrames(500);
    for (std::int16_t sample : device.Output()) {
        ASSERT_EQ(sample, -3000);
    }
    EXPECT_TRUE(device.VoicePlaying());
    device.StopSounds();
    EXPECT_FALSE(device.VoicePlaying());
    EXPECT_FALSE(device.PlaySound(MakePcmFormat(1, 44100, 24), Constant16(10, 1), SND_ASYNC));
}

// With the device marked absent, Open and CreateBuffer fail, but PlaySound still reports success
// while producing no output and no voice.
TEST(AudioMixerTest, WithoutAnOutputPlaysSucceedSilently) {
    HeadlessAudioDevice device;
    device.SetPresent(false);
    EXPECT_FALSE(device.Open());
    EXPECT_EQ(device.CreateBuffer({0, 100, MakePcmFormat(1, 8000, 8)}), nullptr);
    EXPECT_TRUE(device.PlaySound(MakePcmFormat(1, 8000, 16), Constant16(10, 5), SND_ASYNC));
    device.Advance(100);
    EXPECT_TRUE(device.Output().empty());
    EXPECT_FALSE(device.VoicePlaying());
}

// An output may stop while nothing is audible: a silent loop that nobody
// feeds, not a stream fed through a quiet passage, not a loop that sounds.
TEST(AudioMixerTest, AudibleWhileSomethingCanBeHeard) {
    // Six steps of 221 frames make 1326 output frames, just over three passes of 441. "Fed" means
    // locking and unlocking the first two bytes each half pass, which keeps a silent loop audible;
    // any playing buffer counts as audible at first.
    const WaveFormat format = MakePcmFormat(1, 44100, 16);
    const std::size_t frames = 441; // one pass of each buffer
    struct Case {
        const char* name;
        std::int16_t content;
        bool fedEveryHalfPass;
        bool audibleAfterThreePasses;
    };
    const Case cases[] = {
        {"silent loop left alone", 0, false, false},
        {"silent loop being fed", 0, true, true},
        {"sounding loop", 1000, false, true},
    };
    for (const Case& c : cases) {
        HeadlessAudioDevice device;
        EXPECT_FALSE(device.Audible()) << c.name;
        auto buffer = FilledBuffer(device, format, Constant16(frames, c.content));
        ASSERT_NE(buffer, nullptr) << c.name;
        ASSERT_EQ(buffer->Play(0, DSBPLAY_LOOPING), AudioResult::Ok);
        EXPECT_TRUE(device.Audible()) << c.name;
        for (int half = 0; half < 6; ++half) {
            device.AdvanceFrames(frames / 2 + 1);
            if (c.fedEveryHalfPass) {
                LockedRegion region;
                ASSERT_EQ(buffer->Lock(0, 2, &region), AudioResult::Ok);
                buffer->Unlock(region);
            }
        }
        EXPECT_EQ(device.Audible(), c.audibleAfterThreePasses) << c.name;
        buffer->Stop();
        EXPECT_FALSE(device.Audible()) << c.name;
    }

    // A one-shot voice counts as audible even when silent, until its 100 frames have played.
    HeadlessAudioDevice device;
    ASSERT_TRUE(device.PlaySound(format, Constant16(100, 0), SND_ASYNC));
    EXPECT_TRUE(device.Audible()) << "the voice plays, even silence";
    device.AdvanceFrames(100);
    EXPECT_FALSE(device.Audible()) << "the voice has ended";
}

} // namespace
