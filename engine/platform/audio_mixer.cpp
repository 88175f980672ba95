/*
 * Mixes every registered buffer and the single memory-sound voice into interleaved 16-bit output.
 * Render holds the shared state's mutex while each MixerBuffer adds its resampled, volume-scaled
 * frames to a float scratch mix; it then adds the voice at full gain and clamps and rounds the sum
 * into the caller's array. MixerState is held by shared_ptr in the mixer and in every buffer, and
 * its one mutex guards the buffer list, each buffer's cursor and flags, and the voice. Buffers
 * register on construction and leave on destruction. Play, Unlock of a playing buffer and
 * PlaySound then call OutputWanted after releasing the mutex.
 */
#include "audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// A block of PCM frames as the mixer reads it.
struct PcmView {
    const std::uint8_t* bytes = nullptr;
    std::uint64_t frames = 0;
    WaveFormat format;
};

// 8-bit samples are unsigned around 128 (0x80 gives 0.0, 0x00 gives -1.0); 16-bit samples are
// assembled little-endian and signed, so 0x8000 gives -1.0. The caller keeps frame below
// pcm.frames.
float SampleAt(const PcmView& pcm, std::uint64_t frame, int channel) {
    const std::uint8_t* at = pcm.bytes + frame * pcm.format.blockAlign;
    if (pcm.format.bitsPerSample == 8) {
        return (static_cast<int>(at[channel]) - 128) / 128.0f;
    }
    auto value = static_cast<std::int16_t>(at[2 * channel] | (at[2 * channel + 1] << 8));
    return value / 32768.0f;
}

// The source's frame as heard on one output channel: mono feeds every
// channel, stereo folds to mono by averaging.
float OutputSample(const PcmView& pcm, std::uint64_t frame, int channel, int outputChannels) {
    // With equal channel counts each channel maps straight across. Otherwise a mono source repeats
    // channel 0, and the remaining case, a stereo source on mono output, averages both channels.
    if (pcm.format.channels == outputChannels) {
        return SampleAt(pcm, frame, channel);
    }
    if (pcm.format.channels == 1) {
        return SampleAt(pcm, frame, 0);
    }
    return (SampleAt(pcm, frame, 0) + SampleAt(pcm, frame, 1)) * 0.5f;
}

float GainOf(LONG volume) {
    if (volume <= DSBVOLUME_MIN) {
        return 0.0f;
    }
    // Hundredths of a decibel to amplitude: 10^(dB/20) with dB = volume/100. For example, -600
    // gives 10^-0.3, about 0.50. DSBVOLUME_MIN returns exactly zero, so MixPcm skips the reads but
    // still moves the cursor.
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// Source frames per output frame in 32.32 fixed point, so a cursor never
// drifts against the output clock.
std::uint64_t StepOf(DWORD sourceRate, DWORD outputRate) {
    // The output rate must be nonzero. For example, 22050 Hz played at 44100 Hz gives 0x80000000,
    // half a source frame per output frame.
    return (static_cast<std::uint64_t>(sourceRate) << 32) / outputRate;
}

struct MixResult {
    std::uint64_t consumed = 0; // whole source frames the cursor moved over
    bool ended = false;         // a one-shot block ran out
};

// Adds frames of output to mix, reading the source from position (frames,
// 32.32 fixed point) with linear interpolation and advancing position.
MixResult MixPcm(const PcmView& pcm, bool looping, float gain, std::uint64_t step,
                 std::uint64_t& position, float* mix, std::size_t frames, int outputChannels) {
    MixResult result;
    const std::uint64_t length = pcm.frames;
    // length is at least one frame: CreateBuffer and PlaySound both require one whole block, so
    // wrap is never zero.
    const std::uint64_t wrap = length << 32;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::uint64_t index = position >> 32;
        if (gain > 0.0f) {
            // Interpolation partner of the current frame: past the last frame a loop blends toward
            // frame 0, while a one-shot holds the last frame.
            const std::uint64_t next = index + 1 < length ? index + 1 : (looping ? 0 : index);
            const float fraction = static_cast<float>(position & 0xFFFFFFFFu) / 4294967296.0f;
            for (int c = 0; c < outputChannels; ++c) {
                float a = OutputSample(pcm, index, c, outputChannels);
                float b = OutputSample(pcm, next, c, outputChannels);
                mix[i * outputChannels + c] += gain * (a + (b - a) * fraction);
            }
        }
        position += step;
        // Loop trace with length 4, index 3 and step 1.5: position becomes 4.5, which is at least
        // wrap. consumed grows by 4 - 3 = 1, and the cursor continues at 0.5.
        if (position >= wrap) {
            if (!looping) {
                // A one-shot stops at its end and rewinds to 0. The remaining output frames of
                // this call get nothing added, and consumed counts the frames up to the end.
                result.consumed += length - index;
                result.ended = true;
                position = 0;
                return result;
            }
            result.consumed += (position >> 32) - index;
            position %= wrap;
        } else {
            result.consumed += (position >> 32) - index;
        }
    }
    return result;
}

} // namespace

class MixerBuffer;

// Shared by the mixer and every buffer, so a buffer that outlives the mixer still has a valid
// mutex and list. Every field is read and written under mutex.
struct MixerState {
    struct Voice {
        std::vector<std::uint8_t> pcm;
        WaveFormat format;
        std::uint64_t position = 0;
        bool looping = false;
        bool playing = false;
    };

    DWORD outputRate = 0;
    WORD outputChannels = 0;
    mutable std::mutex mutex;
    // Raw pointers; each MixerBuffer adds itself in its constructor and erases itself in its
    // destructor, so the list holds only live buffers.
    std::vector<MixerBuffer*> buffers;
    Voice voice;
    std::function<void()> lockGate;
    std::function<void()> outputWanted;
    // Scratch of frames x channels floats, reused by each Render.
    std::vector<float> mix;
};

namespace {

// Runs one of the state's hooks outside its lock.
void RunHook(MixerState& state, std::function<void()> MixerState::*hook) {
    // The hook is copied under the lock and run outside it, so a hook that calls back into the
    // mixer or a buffer can take the mutex again without deadlocking.
    std::function<void()> function;
    {
        std::lock_guard lock(state.mutex);
        function = state.*hook;
    }
    if (function) {
        function();
    }
}

} // namespace

class MixerBuffer final : public AudioBuffer {
public:
    // The memory starts as the format's silence, so a fresh buffer counts as silent. The
    // resampling step is fixed here from the buffer's rate and the output rate.
    MixerBuffer(std::shared_ptr<MixerState> state, const AudioBufferDesc& desc)
        : state_(std::move(state)), desc_(desc), memory_(desc.bytes, SilenceByte()),
          step_(StepOf(desc.format.samplesPerSec, state_->outputRate)) {
        std::lock_guard lock(state_->mutex);
        state_->buffers.push_back(this);
    }
    ~MixerBuffer() override {
        std::lock_guard lock(state_->mutex);
        std::erase(state_->buffers, this);
    }

    AudioResult Lock(DWORD offset, DWORD bytes, LockedRegion* region) override {
        // The gate runs before the mutex is taken, as the header requires.
        RunLockGate();
        std::lock_guard lock(state_->mutex);
        if (lost_) {
            return AudioResult::BufferLost;
        }
        if (region == nullptr || bytes == 0 || offset >= desc_.bytes || bytes > desc_.bytes) {
            return AudioResult::InvalidParam;
        }
        // Wrap example with a 128-byte buffer, offset 96 and 64 bytes: tail is 32, so the first
        // part is bytes 96..127 and the second part is bytes 0..31.
        DWORD tail = desc_.bytes - offset;
        region->first = memory_.data() + offset;
        region->firstBytes = std::min(bytes, tail);
        region->second = bytes > tail ? memory_.data() : nullptr;
        region->secondBytes = bytes > tail ? bytes - tail : 0;
        return AudioResult::Ok;
    }

    AudioResult Unlock(const LockedRegion& region) override {
        bool feedsPlayback = false;
        {
            std::lock_guard lock(state_->mutex);
            const std::uint8_t* begin = memory_.data();
            const std::uint8_t* end = begin + memory_.size();
            // Only the first part's bounds are checked.
            if (region.first < begin || region.first + region.firstBytes > end) {
                return AudioResult::InvalidParam;
            }
            // The whole memory is rescanned for silence. Resetting framesSinceWrite_ restarts the
            // two-pass count that Audible uses.
            silent_ = std::all_of(memory_.begin(), memory_.end(),
                                  [this](std::uint8_t byte) { return byte == SilenceByte(); });
            framesSinceWrite_ = 0;
            feedsPlayback = playing_;
        }
        if (feedsPlayback) {
            RunHook(*state_, &MixerState::outputWanted);
        }
        return AudioResult::Ok;
    }

    AudioResult Play(DWORD /*priority*/, DWORD flags) override {
        {
            std::lock_guard lock(state_->mutex);
            if (lost_) {
                return AudioResult::BufferLost;
            }
            // The position is left unchanged, so a stopped buffer resumes where it stopped. Each
            // call replaces the looping choice.
            playing_ = true;
            looping_ = (flags & DSBPLAY_LOOPING) != 0;
        }
        RunHook(*state_, &MixerState::outputWanted);
        return AudioResult::Ok;
    }

    AudioResult Stop() override {
        std::lock_guard lock(state_->mutex);
        playing_ = false;
        return AudioResult::Ok;
    }

    AudioResult GetStatus(DWORD* status) override {
        std::lock_guard lock(state_->mutex);
        DWORD value = 0;
        if (playing_) {
            value |= DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0);
        }
        if (lost_) {
            value |= DSBSTATUS_BUFFERLOST;
        }
        *status = value;
        return AudioResult::Ok;
    }

    AudioResult GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override {
        std::lock_guard lock(state_->mutex);
        // Software mixing: what the mixer has read is gone, so the write
        // cursor is the play cursor.
        auto cursor = static_cast<DWORD>((position_ >> 32) * desc_.format.blockAlign);
        if (playCursor != nullptr) {
            *playCursor = cursor;
        }
        if (writeCursor != nullptr) {
            *writeCursor = cursor;
        }
        return AudioResult::Ok;
    }

    AudioResult SetCurrentPosition(DWORD offset) override {
        std::lock_guard lock(state_->mutex);
        if (offset >= desc_.bytes) {
            return AudioResult::InvalidParam;
        }
        // The offset is rounded down to a whole frame and the fraction cleared; 401 with a 4-byte
        // block becomes frame 100.
        position_ = static_cast<std::uint64_t>(offset / desc_.format.blockAlign) << 32;
        return AudioResult::Ok;
    }

    AudioResult SetVolume(LONG hundredthsOfDb) override {
        // The range check needs no shared state, so it runs before the lock.
        if (hundredthsOfDb < DSBVOLUME_MIN || hundredthsOfDb > DSBVOLUME_MAX) {
            return AudioResult::InvalidParam;
        }
        std::lock_guard lock(state_->mutex);
        volume_ = hundredthsOfDb;
        return AudioResult::Ok;
    }

    AudioResult GetVolume(LONG* hundredthsOfDb) override {
        std::lock_guard lock(state_->mutex);
        *hundredthsOfDb = volume_;
        return AudioResult::Ok;
    }

    AudioResult Restore() override {
        std::lock_guard lock(state_->mutex);
        // Only the flag clears: playing_ stays false from Lose, and the memory keeps the fill
        // pattern until the caller refills it.
        lost_ = false;
        return AudioResult::Ok;
    }

    AudioResult SetNotificationPositions(std::span<const AudioNotifyPosition> positions) override {
        std::lock_guard lock(state_->mutex);
        if (playing_) {
            return AudioResult::Failed;
        }
        // Every entry is validated before any is stored, so a rejected list leaves the earlier
        // positions in place. An empty span clears them.
        for (const AudioNotifyPosition& position : positions) {
            if (position.offset >= desc_.bytes || position.event == nullptr) {
                return AudioResult::InvalidParam;
            }
        }
        notifications_.assign(positions.begin(), positions.end());
        return AudioResult::Ok;
    }

    // The mixer's side; the state's lock is held.
    void MixInto(float* mix, std::size_t frames) {
        if (!playing_ || lost_) {
            return;
        }
        // The frame count is the byte size over the block size; CreateBuffer guarantees it is at
        // least 1.
        PcmView pcm{memory_.data(), desc_.bytes / desc_.format.blockAlign, desc_.format};
        // The starting frame is captured before MixPcm moves the cursor, so SignalPassedPositions
        // can measure the stretch just played.
        const std::uint64_t start = position_ >> 32;
        MixResult result = MixPcm(pcm, looping_, GainOf(volume_), step_, position_, mix, frames,
                                  state_->outputChannels);
        if (result.ended) {
            playing_ = false;
        }
        // Counted in output frames rendered since the last Unlock.
        framesSinceWrite_ += frames;
        SignalPassedPositions(pcm.frames, start, result.consumed);
    }

    // The mixer's side; the state's lock is held.
    bool Audible() const {
        // Example: a 4410-frame buffer reaches two passes after 8820 counted frames. Only a buffer
        // that is all silence is then treated as inaudible.
        const std::uint64_t passes = framesSinceWrite_ / (desc_.bytes / desc_.format.blockAlign);
        return playing_ && !lost_ && !(silent_ && passes >= 2);
    }

    void Lose() {
        lost_ = true;
        playing_ = false;
        silent_ = false;
        // What the output device leaves behind is not our sound.
        std::fill(memory_.begin(), memory_.end(), 0xA5);
    }

private:
    void RunLockGate() { RunHook(*state_, &MixerState::lockGate); }

    std::uint8_t SilenceByte() const { return desc_.format.bitsPerSample == 8 ? 0x80 : 0; }

    // A position is passed when the cursor moves onto the frame after it.
    // Signalling under the mixer's lock keeps the event alive: its owner
    // releases this buffer before it destroys the event.
    void SignalPassedPositions(std::uint64_t length, std::uint64_t start, std::uint64_t consumed) {
        if (consumed == 0) {
            return;
        }
        for (const AudioNotifyPosition& position : notifications_) {
            // Trace with length 100, an offset in frame 9 and start 5: after is 10 and distance is
            // 5, so 8 consumed frames signal it. If start were 10, distance 0 becomes 100, and
            // only a full pass signals it.
            std::uint64_t after = (position.offset / desc_.format.blockAlign + 1) % length;
            std::uint64_t distance = (after + length - start) % length;
            if (distance == 0) {
                distance = length;
            }
            if (distance <= consumed) {
                position.event->Signal();
            }
        }
    }

    std::shared_ptr<MixerState> state_;
    AudioBufferDesc desc_;
    std::vector<std::uint8_t> memory_;
    std::uint64_t step_;
    std::uint64_t position_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    bool lost_ = false;
    bool silent_ = true; // the memory holds only silence
    std::uint64_t framesSinceWrite_ = 0;
    LONG volume_ = DSBVOLUME_MAX;
    std::vector<AudioNotifyPosition> notifications_;
};

AudioMixer::AudioMixer(DWORD outputRate, WORD outputChannels)
    : outputRate_(outputRate), outputChannels_(outputChannels),
      state_(std::make_shared<MixerState>()) {
    state_->outputRate = outputRate;
    state_->outputChannels = outputChannels;
    // The lambda captures this, which is why the destructor clears it under the lock.
    state_->outputWanted = [this] { OutputWanted(); };
}

AudioMixer::~AudioMixer() {
    // Buffers may outlive the mixer; their plays no longer reach it.
    std::lock_guard lock(state_->mutex);
    // Buffers still alive keep the state. Their Play and Unlock then find an empty hook and start
    // nothing.
    state_->outputWanted = nullptr;
}

bool AudioMixer::Open() {
    if (opened_ < 0) {
        // The result is cached, so OpenOutput is tried only once; a failed open is never retried.
        opened_ = OpenOutput() ? 1 : 0;
    }
    return opened_ == 1;
}

std::shared_ptr<AudioBuffer> AudioMixer::CreateBuffer(const AudioBufferDesc& desc) {
    // The last test keeps at least one whole frame in the buffer, so the frame-count divisions in
    // MixInto and Audible never see zero.
    if (!Open() || !IsPlayablePcm(desc.format) || desc.bytes < DSBSIZE_MIN ||
        desc.bytes > DSBSIZE_MAX || desc.bytes < desc.format.blockAlign) {
        return nullptr;
    }
    return std::make_shared<MixerBuffer>(state_, desc);
}

bool AudioMixer::PlaySound(const WaveFormat& format, std::span<const std::uint8_t> pcm,
                           DWORD flags) {
    if (!Open()) {
        // With no output device, PlaySound reports success without sounding.
        return true;
    }
    if (!IsPlayablePcm(format)) {
        return false;
    }
    bool playing = false;
    {
        std::lock_guard lock(state_->mutex);
        MixerState::Voice& voice = state_->voice;
        voice.pcm.assign(pcm.begin(), pcm.end());
        voice.format = format;
        voice.position = 0;
        voice.looping = (flags & SND_LOOP) != 0;
        // Data shorter than one block replaces the voice and leaves it silent.
        voice.playing = pcm.size() >= format.blockAlign;
        playing = voice.playing;
    }
    if (playing) {
        // OutputWanted is called directly rather than through the hook, and outside the lock.
        OutputWanted();
    }
    return true;
}

bool AudioMixer::StopSounds() {
    std::lock_guard lock(state_->mutex);
    state_->voice.playing = false;
    // The copied PCM is freed along with stopping the voice.
    state_->voice.pcm.clear();
    return true;
}

void AudioMixer::Render(std::int16_t* out, std::size_t frames) {
    // The mutex is held for the whole render, so notification events are signalled with it held.
    std::lock_guard lock(state_->mutex);
    std::vector<float>& mix = state_->mix;
    mix.assign(frames * outputChannels_, 0.0f);
    for (MixerBuffer* buffer : state_->buffers) {
        buffer->MixInto(mix.data(), frames);
    }
    MixerState::Voice& voice = state_->voice;
    if (voice.playing) {
        PcmView pcm{voice.pcm.data(), voice.pcm.size() / voice.format.blockAlign, voice.format};
        // The voice's step is recomputed each render, because PlaySound can replace its format at
        // any time.
        MixResult result =
            MixPcm(pcm, voice.looping, 1.0f, StepOf(voice.format.samplesPerSec, outputRate_),
                   voice.position, mix.data(), frames, outputChannels_);
        voice.playing = !result.ended;
    }
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // Sums can exceed full scale. For example, two 0.6 samples make 1.2, which scales to
        // 39321.6 and clamps to 32767. out must hold mix.size() samples.
        float scaled = std::clamp(mix[i] * 32768.0f, -32768.0f, 32767.0f);
        out[i] = static_cast<std::int16_t>(std::lround(scaled));
    }
}

std::size_t AudioMixer::LiveBuffers() const {
    std::lock_guard lock(state_->mutex);
    return state_->buffers.size();
}

bool AudioMixer::VoicePlaying() const {
    std::lock_guard lock(state_->mutex);
    return state_->voice.playing;
}

bool AudioMixer::Audible() const {
    std::lock_guard lock(state_->mutex);
    return state_->voice.playing ||
           std::any_of(state_->buffers.begin(), state_->buffers.end(),
                       [](const MixerBuffer* buffer) { return buffer->Audible(); });
}

void AudioMixer::LoseAllBuffers() {
    std::lock_guard lock(state_->mutex);
    for (MixerBuffer* buffer : state_->buffers) {
        // Each buffer stops, reports BufferLost until Restore, and adds nothing to later renders.
        buffer->Lose();
    }
}

void AudioMixer::SetLockGate(std::function<void()> gate) {
    std::lock_guard lock(state_->mutex);
    state_->lockGate = std::move(gate);
}
