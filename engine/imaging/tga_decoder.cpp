// Uncompressed true-colour TGA (image type 2, no identifier, no colour map).
// Only 32-bit pictures carry pixels; rows are taken bottom row first and
// the descriptor's origin bits are not looked at.
#include "image_decoders.h"
#include "surface.h"

#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 18;

// The fields before the picture's size are read to pass them; none of them
// changes how the pixels are taken.
struct TgaHeader {
    std::uint32_t idLength = 0;
    std::uint32_t colorMapType = 0;
    std::uint32_t imageType = 0;
    std::uint32_t colorMapFirst = 0;
    std::uint32_t colorMapLength = 0;
    std::uint32_t colorMapDepth = 0;
    std::uint32_t originX = 0;
    std::uint32_t originY = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
};

bool ReadHeader(ByteReader in, TgaHeader& header) {
    return in.U8(header.idLength) && in.U8(header.colorMapType) && in.U8(header.imageType) &&
           in.U16(header.colorMapFirst) && in.U16(header.colorMapLength) &&
           in.U8(header.colorMapDepth) && in.U16(header.originX) && in.U16(header.originY) &&
           in.U16(header.width) && in.U16(header.height) && in.U8(header.depth);
}

} // namespace

int DecodeTga(CSurface& surface, ByteReader file) {
    TgaHeader header;
    if (!ReadHeader(file, header) ||
        surface.Create(static_cast<int>(header.width), static_cast<int>(header.height)) == 0) {
        return 0;
    }
    if (header.depth != 32) {
        return 1; // a blank picture
    }
    // Whole rows as far as the file reaches, then what is left of the last.
    ByteReader pixels = file.Slice(kHeaderSize, file.Size());
    std::size_t bytes = std::min(pixels.Size(), std::size_t(header.width) * header.height * 4);
    std::memcpy(surface.bits, pixels.Data(), bytes);
    surface.hasAlpha = 1;
    return 1;
}
