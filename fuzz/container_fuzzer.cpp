// The scrambled container: opening any bytes, and sealing the input's text
// and opening it again, which gives the text back zero-padded.
#include "data/encrypt_data.h"
#include "fuzz_support.h"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMGEncryptData opened;
    if (opened.Open({data, size}) != 0 && opened.Text().size() % 8 != 0) {
        FuzzFailure("an opened container's text is not whole blocks");
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CMGEncryptData sealer;
    std::vector<std::uint8_t> sealed = sealer.Seal(text, u"fuzz/sch.dat");
    CMGEncryptData back;
    if (back.Open(sealed) == 0) {
        FuzzFailure("a sealed container does not open");
    }
    std::span<const std::uint8_t> plain = back.Text();
    if (plain.size() < size || !std::equal(data, data + size, plain.begin()) ||
        std::any_of(plain.begin() + static_cast<std::ptrdiff_t>(size), plain.end(),
                    [](std::uint8_t b) { return b != 0; })) {
        FuzzFailure("a sealed text did not come back");
    }
    return 0;
}
