// LZ blocks: the expected length comes from the input's first two bytes,
// the stream is the rest; decoded into a block of its own and into the
// caller's buffer.
#include "data/lz_decode.h"
#include "fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint32_t expected = input.Le16() + 1;
    std::span<const std::uint8_t> stream = input.Rest();
    CLZDecode owned;
    owned.Decode(nullptr, stream.data(), static_cast<std::uint32_t>(stream.size()), expected);
    if (owned.Produced() > expected) {
        FuzzFailure("LZ produced more than expected");
    }
    std::vector<std::uint8_t> buffer(expected);
    CLZDecode borrowed;
    borrowed.Decode(buffer.data(), stream.data(), static_cast<std::uint32_t>(stream.size()),
                    expected);
    return 0;
}
