// BMP pictures: every depth, bit fields, palettes, top-down rows.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPicture(DecodeBmp, data, size);
}
