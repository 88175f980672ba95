// A compressed voice from the built clock archive, played as the scheduler
// plays it: through the memory sound on the headless device.
#include "data/file_io.h"
#include "data/mg_file.h"
#include "platform/headless/headless_platform.h"
#include "platform/mpeg_audio_decoder.h"
#include "sound/memory_sound.h"
#include "sound/mpeg_audio_start.h"
#include "sound/riff_chunks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

namespace {

// What the file says of itself: the voice's length ("fact") and the PCM
// its frames decode to, counted frame by frame.
struct VoiceFile {
    WORD formatTag = 0;
    std::uint32_t voiceSamples = 0;
    std::size_t frames = 0;
    std::size_t decodedSamples = 0;
};

VoiceFile Describe(std::span<const std::uint8_t> image) {
    VoiceFile file;
    auto form = FindRiffForm(image, FourCC("WAVE"));
    if (!form) {
        return file;
    }
    const std::size_t begin = form->dataOffset + 4;
    auto fmt = FindChunk(image, begin, form->DataEnd(), FourCC("fmt "));
    auto fact = FindChunk(image, begin, form->DataEnd(), FourCC("fact"));
    auto data = FindChunk(image, begin, form->DataEnd(), FourCC("data"));
    if (!fmt || !fact || !data || fmt->available < 2 || fact->available < 4) {
        return file;
    }
    file.formatTag = ReadLe16(image, fmt->dataOffset);
    file.voiceSamples = ReadLe32(image, fact->dataOffset);
    for (std::size_t at = data->dataOffset; at + 4 <= data->DataEnd();) {
        auto header = ParseMpegFrameHeader(image.subspan(at).first<4>());
        if (!header) {
            break;
        }
        ++file.frames;
        file.decodedSamples += static_cast<std::size_t>(header->SamplesPerFrame());
        at += static_cast<std::size_t>(header->FrameLength());
    }
    return file;
}

double LeftChannelDbfs(const std::vector<std::int16_t>& output) {
    double sum = 0;
    for (std::size_t i = 0; i < output.size(); i += 2) {
        sum += double(output[i]) * output[i];
    }
    return 20 * std::log10(std::sqrt(sum / double(output.size() / 2)) / 32768);
}

TEST(ArchiveVoiceTest, CompressedAlarmPlaysEveryFrameAtItsLoudness) {
    HeadlessPlatform platform;
    InstallPlatform(&platform);
    {
        auto archive = ReadRegularFile(LUMI_CLOCK_ARCHIVE);
        ASSERT_TRUE(archive) << LUMI_CLOCK_ARCHIVE;
        CMGFile files;
        ASSERT_NE(files.OpenArchive(*archive), 0);
        DWORD size = 0;
        ByteBlock image(files.LoadFile(u"dara-50.wav", &size));
        ASSERT_NE(image, nullptr);
        const VoiceFile file = Describe({image.get(), size});
        EXPECT_EQ(file.formatTag, WAVE_FORMAT_MPEGLAYER3);
        // Eight seconds and more, all of it inside the frames after the
        // encoder's and the decoder's delay (576 + 529 samples).
        EXPECT_GE(file.voiceSamples, 8u * 22050);
        EXPECT_GE(file.decodedSamples, file.voiceSamples + 1105u);

        std::unique_ptr<CMemorySound> sound(CMemorySound::Create(u"dara-50.wav"));
        ASSERT_NE(sound, nullptr);
        ASSERT_EQ(sound->Play(0, 0), 1);
        HeadlessAudioDevice& device = platform.Audio();
        ASSERT_EQ(device.VoiceCalls().size(), 1u);
        EXPECT_EQ(device.VoiceCalls()[0].format, MakePcmFormat(1, 22050, 16));
        EXPECT_EQ(device.VoiceCalls()[0].bytes, file.decodedSamples * 2)
            << "of " << file.frames << " frames";

        // Twice the frames at 44100 Hz, then the voice has ended.
        device.AdvanceFrames(2 * file.decodedSamples - 2);
        EXPECT_TRUE(device.VoicePlaying());
        device.AdvanceFrames(4);
        EXPECT_FALSE(device.VoicePlaying());
        EXPECT_NEAR(LeftChannelDbfs(device.Output()), -19.0, 0.5);
        sound->Stop();
    }
    InstallPlatform(nullptr);
}

} // namespace
