// MG01 pictures: every entry kind, the LZ and run-length methods, palettes and planes.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPicture(DecodeMg01, data, size);
}
