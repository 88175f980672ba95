// The picture entry points: one decoder over the whole input, into a
// surface; a picture reported as decoded always has pixels.
#pragma once

#include "fuzz_support.h"
#include "imaging/image_decoders.h"
#include "imaging/surface.h"

inline int FuzzPicture(int (*decode)(CSurface&, ByteReader), const std::uint8_t* data,
                       std::size_t size) {
    CSurface surface;
    if (decode(surface, ByteReader(data, size)) != 0 &&
        (surface.bits == nullptr || surface.width <= 0 || surface.height <= 0)) {
        FuzzFailure("a decoded picture has no pixels");
    }
    return 0;
}
