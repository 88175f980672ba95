// Conversions from the engine's bottom-up 0xAARRGGBB pictures to what a Qt
// window shows, and the click-through shape of layered windows.
#pragma once

#include "platform/platform.h"

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <vector>

// Alpha thresholds of the shape: with a compositor every pixel that is not
// fully transparent; without one the pixels drawn opaque.
inline constexpr std::uint8_t kShapeAlphaTranslucent = 1;
inline constexpr std::uint8_t kShapeAlphaOpaque = 128;

// Top-down copy with alpha ignored (SetDIBitsToDevice).
QImage OpaqueImage(const PixelView& picture);

// Brings a layered window's image (top-down, premultiplied ARGB) up to date
// with the picture inside area: its pixels as they are for a composited
// translucent window; without a compositor, straight colour drawn opaque
// where the shape keeps the pixel (so edges keep their colour instead of
// fading to black) and nothing elsewhere. Returns the smallest rectangle
// holding every pixel that changed. An image of another size or format is
// replaced, and all of it counts as changed.
QRect UpdateLayeredImage(QImage& image, const PixelView& premultiplied, const QRect& area,
                         bool translucent);

// The click-through shape, one byte per pixel, top-down: 1 where alpha >=
// minAlpha. Brings the bytes inside area up to date (all of them when the
// shape has another size) and tells whether any changed.
bool UpdateShape(std::vector<std::uint8_t>& shape, const PixelView& picture, const QRect& area,
                 std::uint8_t minAlpha);
// The shape as a region of horizontal runs.
QRegion RegionOf(const std::vector<std::uint8_t>& shape, int width, int height);
