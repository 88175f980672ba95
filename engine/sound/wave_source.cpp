/*
 * Takes a sound image and streams it out as PCM. Open gets the image (borrowed, read from a path,
 * or loaded through the file service) and refuses Ogg. It then reads RIFF WAVE chunks or, outside
 * file mode, falls back to MPEG audio found by FindMpegAudio. PCM the mixer can play is copied
 * straight from the image by ReadEncoded. Any other format goes through MpegAudioDecoder, with
 * ReadConverted pulling encoded bytes in bounded steps and keeping surplus PCM in output_ for the
 * next call. Rewind resets the position, the delivered count and the decoder.
 */
#include "wave_source.h"

#include "mpeg_audio_start.h"
#include "riff_chunks.h"

#include "base/text16.h"
#include "data/mg_file.h"
#include "platform/mpeg_audio_decoder.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t kFmtFixedSize = 16;

// A path opened directly, as the multimedia file I/O would; nothing when it
// cannot be read.
std::unique_ptr<std::uint8_t[]> ReadWholeFile(const char16_t* path, std::size_t* length) {
    // Opened at the end so tellg gives the size. On any failure, length is left untouched.
    std::ifstream file(Utf16ToUtf8(path), std::ios::binary | std::ios::ate);
    if (!file) {
        return nullptr;
    }
    std::streamoff size = file.tellg();
    // A failed tellg gives -1, and an oversized file is refused before anything is allocated.
    if (size < 0 || static_cast<std::uint64_t>(size) > WaveSource::kMaxImageBytes) {
        return nullptr;
    }
    auto bytes = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.get()), size)) {
        return nullptr;
    }
    *length = static_cast<std::size_t>(size);
    return bytes;
}

DWORD ClampToPcmLimit(std::uint64_t value) {
    // Values are capped at 64 MiB before narrowing, so the cast never wraps.
    return static_cast<DWORD>(std::min<std::uint64_t>(value, WaveSource::kMaxPcmBytes));
}

// Encoded bytes handed to the decoder per step: several frames of any
// MPEG audio layer, whatever byte rate the file claims.
constexpr std::uint64_t kEncodedStep = 16 * 1024;

} // namespace

WaveSource::WaveSource() = default;

WaveSource::~WaveSource() {
    Close();
}

void WaveSource::SetMemoryImage(const std::uint8_t* image, DWORD length) {
    // Only memory mode reads these, and Close clears them, so the image must be set again before
    // each memory-mode Open.
    image_ = image;
    imageLength_ = length;
}

int WaveSource::Open(const char16_t* name, int mode) {
    // Set here because Close leaves kind_ alone, which lets Kind() still report Ogg after a
    // refused open.
    kind_ = kKindRiff;
    // Memory and service images never pass through ReadWholeFile's size check, so the limit is
    // checked again here.
    if (!TakeImage(name, mode) || imageLength_ > kMaxImageBytes) {
        Close();
        return 0;
    }
    if (imageLength_ >= 4 && std::memcmp(image_, "OggS", 4) == 0) {
        // Recognised, but there is no Ogg decoder.
        kind_ = kKindOgg;
        Close();
        return 0;
    }
    // A directly read file must be RIFF WAVE. Service and memory images may instead be bare MPEG
    // audio.
    if (!ParseWave() && (mode == kModeFile || !UseMpegFallback())) {
        Close();
        return 0;
    }
    Rewind();
    // This is the encoded byte count, capped; PrepareConversion rescales it to a decoded size.
    pcmSize_ = ClampToPcmLimit(rawMode_ ? rawLength_ : dataLength_);
    if (encodedFormat_.format.formatTag == WAVE_FORMAT_PCM) {
        // PCM the mixer cannot play (24-bit, many channels, a block size that
        // does not match) is as undecodable as an unknown compression.
        if (!IsPlayablePcm(encodedFormat_.format)) {
            Close();
            return 0;
        }
        pcmFormat_ = encodedFormat_.format;
        isPcm_ = true;
        return 1;
    }
    if (!PrepareConversion()) {
        Close();
        return 0;
    }
    return 1;
}

bool WaveSource::TakeImage(const char16_t* name, int mode) {
    if (mode == kModeMemory) {
        return image_ != nullptr;
    }
    if (mode == kModeFile) {
        ownedImage_ = ReadWholeFile(name, &imageLength_);
    } else {
        CMGFile* files = CMGFile::Service();
        DWORD size = 0;
        ownedImage_.reset(files != nullptr ? files->LoadFile(name, &size) : nullptr);
        imageLength_ = size;
    }
    image_ = ownedImage_.get();
    return image_ != nullptr;
}

bool WaveSource::ParseWave() {
    std::span<const std::uint8_t> image = Image();
    auto form = FindRiffForm(image, FourCC("WAVE"));
    if (!form) {
        return false;
    }
    // Skips the four-byte form type, so the chunk search begins at the first chunk.
    formBegin_ = form->dataOffset + 4;
    formEnd_ = form->DataEnd();
    auto fmt = FindChunk(image, formBegin_, formEnd_, FourCC("fmt "));
    // The 16 fixed bytes must be both declared and present before they are read.
    if (!fmt || fmt->size < kFmtFixedSize || fmt->available < kFmtFixedSize) {
        return false;
    }
    WaveFormatRecord record;
    const std::size_t at = fmt->dataOffset;
    record.format.formatTag = ReadLe16(image, at);
    record.format.channels = ReadLe16(image, at + 2);
    record.format.samplesPerSec = ReadLe32(image, at + 4);
    record.format.avgBytesPerSec = ReadLe32(image, at + 8);
    record.format.blockAlign = ReadLe16(image, at + 12);
    record.format.bitsPerSample = ReadLe16(image, at + 14);
    // Extra bytes are kept only for non-PCM formats. The length read at offset 16 is clamped to
    // what follows it, so a chunk with 20 bytes available keeps at most 2 extra bytes, whatever it
    // claims.
    if (record.format.formatTag != WAVE_FORMAT_PCM && fmt->available >= kFmtFixedSize + 2) {
        // Extra bytes the chunk does not hold are not invented.
        std::size_t stored = fmt->available - kFmtFixedSize - 2;
        std::size_t extra = std::min<std::size_t>(ReadLe16(image, at + kFmtFixedSize), stored);
        record.extraSize = static_cast<WORD>(extra);
        const std::uint8_t* first = image.data() + at + kFmtFixedSize + 2;
        record.extra.assign(first, first + extra);
    }
    auto data = FindChunk(image, formBegin_, formEnd_, FourCC("data"));
    if (!data) {
        return false;
    }
    dataBegin_ = data->dataOffset;
    dataLength_ = data->available;
    encodedFormat_ = std::move(record);
    return true;
}

bool WaveSource::UseMpegFallback() {
    auto start = FindMpegAudio(Image());
    if (!start) {
        return false;
    }
    encodedFormat_ = std::move(start->format);
    rawMode_ = true;
    rawStart_ = start->rawStart;
    rawLength_ = start->rawLength;
    return true;
}

bool WaveSource::PrepareConversion() {
    auto output = MpegAudioDecoder::SuggestPcmFormat(encodedFormat_.format);
    // A zero encoded rate would divide by zero in the size estimate below.
    if (!output || encodedFormat_.format.avgBytesPerSec == 0) {
        return false;
    }
    decoder_ = std::make_unique<MpegAudioDecoder>();
    if (!decoder_->Open(*output)) {
        return false;
    }
    // For example, 1,600,000 encoded bytes at 16000 B/s, decoded at 176400 B/s, estimate
    // 17,640,000 PCM bytes, under the 64 MiB cap.
    pcmFormat_ = *output;
    isPcm_ = false;
    // The decoded length is estimated from the byte rates, as the converter
    // would; 64-bit so a long file does not wrap.
    pcmSize_ = ClampToPcmLimit(static_cast<std::uint64_t>(pcmSize_) * pcmFormat_.avgBytesPerSec /
                               encodedFormat_.format.avgBytesPerSec);
    return true;
}

void WaveSource::Rewind() {
    if (rawMode_) {
        rawCurrent_ = rawStart_;
    } else {
        dataLeft_ = dataLength_;
    }
    delivered_ = 0;
    // Buffered PCM belongs to the old position, so it is dropped.
    if (decoder_) {
        // The decoder may hold half a frame: start it afresh with the bytes.
        output_.clear();
        decoder_->Open(pcmFormat_);
    }
}

DWORD WaveSource::Read(std::uint8_t* out, DWORD n) {
    if (image_ == nullptr) {
        return 0;
    }
    // delivered_ never exceeds kMaxPcmBytes, so this cannot wrap. With 864 bytes left, a request
    // for 4096 shrinks to 864, and at the cap every read returns 0.
    n = static_cast<DWORD>(std::min<std::size_t>(n, kMaxPcmBytes - delivered_));
    DWORD got = isPcm_ ? ReadEncoded(out, n) : ReadConverted(out, n);
    delivered_ += got;
    return got;
}

DWORD WaveSource::ReadEncoded(std::uint8_t* out, DWORD n) {
    std::size_t count;
    if (rawMode_) {
        // Raw mode stops at rawStart_ + rawLength_. RIFF mode reads at the data chunk's start plus
        // the bytes already taken.
        count = std::min<std::size_t>(n, rawStart_ + rawLength_ - rawCurrent_);
        std::copy_n(image_ + rawCurrent_, count, out);
        rawCurrent_ += count;
    } else {
        count = std::min<std::size_t>(n, dataLeft_);
        std::copy_n(image_ + dataBegin_ + (dataLength_ - dataLeft_), count, out);
        dataLeft_ -= count;
    }
    return static_cast<DWORD>(count);
}

DWORD WaveSource::ReadConverted(std::uint8_t* out, DWORD n) {
    // The encoded bytes that should yield n bytes of PCM, rounded up, but
    // never more than one step: the rate comes from the file and may lie.
    const std::uint64_t encodedRate = encodedFormat_.format.avgBytesPerSec;
    const std::uint64_t pcmRate = pcmFormat_.avgBytesPerSec;
    // Ceiling of n * encodedRate / pcmRate. For example, 4096 PCM bytes at 16000 and 176400 B/s
    // need 372 encoded bytes; the clamp keeps this to at least one byte.
    const std::uint64_t wanted = (std::uint64_t{n} * encodedRate + pcmRate - 1) / pcmRate;
    sourceBuffer_.resize(std::clamp<std::uint64_t>(wanted, 1, kEncodedStep));
    // PCM left over from an earlier call counts toward n, so a call may read nothing new.
    while (output_.size() < n) {
        DWORD got = ReadEncoded(sourceBuffer_.data(), static_cast<DWORD>(sourceBuffer_.size()));
        // The end of the source or a failed conversion stops the loop, and whatever PCM is
        // buffered is returned.
        if (got == 0 || !decoder_->Convert({sourceBuffer_.data(), got}, output_)) {
            break;
        }
    }
    std::size_t count = std::min<std::size_t>(n, output_.size());
    std::copy_n(output_.data(), count, out);
    // Handed-out bytes leave the front of the buffer; the rest waits for the next Read.
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(count));
    return static_cast<DWORD>(count);
}

void WaveSource::Close() {
    // Drops the decoder and buffers, frees an owned image and forgets a borrowed one. kind_, the
    // formats, pcmSize_ and delivered_ keep their values.
    decoder_.reset();
    sourceBuffer_ = {};
    output_ = {};
    ownedImage_.reset();
    image_ = nullptr;
    imageLength_ = 0;
    rawMode_ = false;
    isPcm_ = false;
    dataLeft_ = 0;
}
