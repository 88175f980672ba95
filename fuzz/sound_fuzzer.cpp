// The sound source over an image in memory: RIFF WAVE chunks, PCM and
// MPEG-audio formats, raw MPEG frames; read as the players read it, in
// 64 KiB steps, then once more after a rewind.
#include "fuzz_support.h"
#include "sound/wave_source.h"

#include <vector>

namespace {

// PCM read per input: enough to pass many decode steps, small enough to
// keep the run fast.
constexpr std::size_t kReadBudget = std::size_t{1} << 20;

void ReadSome(WaveSource& source, std::vector<std::uint8_t>& buffer) {
    for (std::size_t total = 0; total < kReadBudget;) {
        DWORD got = source.Read(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (got > buffer.size()) {
            FuzzFailure("a sound read more than it was asked");
        }
        if (got == 0) {
            return;
        }
        total += got;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WaveSource source;
    source.SetMemoryImage(data, static_cast<DWORD>(size));
    if (source.Open(nullptr, WaveSource::kModeMemory) == 0) {
        return 0;
    }
    std::vector<std::uint8_t> buffer(64 * 1024);
    ReadSome(source, buffer);
    source.Rewind();
    ReadSome(source, buffer);
    return 0;
}
