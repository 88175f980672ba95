/*
 * Turns the engine's bottom-up pictures into top-down Qt images and keeps a per-pixel
 * click-through shape for layered windows. The layered path first refreshes the shape bytes, then
 * RegionOf turns them into a mask, and UpdateLayeredImage refreshes the image. Both updates visit
 * only the dirty area unless their target no longer matches the picture's size, and each reports
 * what changed so that only that part is masked or repainted.
 */
#include "desktop_pixels.h"

namespace {

// Row y counted from the top is stored row height - 1 - y: with height 10, y = 0 reads stored row
// 9. y must lie in [0, height).
const std::uint32_t* SourceRow(const PixelView& picture, int y) {
    // Rows are stored bottom-up.
    return picture.bits + static_cast<std::size_t>(picture.height - 1 - y) * picture.width;
}

// Alpha 0 returns transparent black and avoids dividing by zero. Every other pixel comes back
// fully opaque.
std::uint32_t Unpremultiply(std::uint32_t pixel) {
    std::uint32_t alpha = pixel >> 24;
    if (alpha == 0) {
        return 0;
    }
    auto channel = [alpha](std::uint32_t value) {
        // Scales back by 255 / alpha, rounded by adding alpha / 2: alpha 128 and a channel of 64
        // give (16320 + 64) / 128 = 128. The clamp keeps a channel above its alpha within a byte.
        std::uint32_t straight = (value * 255 + alpha / 2) / alpha;
        return straight > 255 ? 255u : straight;
    };
    return 0xFF000000u | channel((pixel >> 16) & 0xFF) << 16 | channel((pixel >> 8) & 0xFF) << 8 |
           channel(pixel & 0xFF);
}

// Straight colour drawn opaque, or nothing where the shape leaves it out.
std::uint32_t FallbackPixel(std::uint32_t premultiplied) {
    // The cut uses the same threshold as the opaque shape, so the pixels drawn are the pixels the
    // mask keeps.
    return (premultiplied >> 24) >= kShapeAlphaOpaque ? Unpremultiply(premultiplied) : 0u;
}

// Clips area to the picture, or takes all of it when target was not yet the
// picture's size (what it held then is no guide to what changed).
QRect AreaToVisit(const PixelView& picture, QRect area, bool resized) {
    QRect whole(0, 0, picture.width, picture.height);
    return resized ? whole : area.intersected(whole);
}

template <typename PixelFormula>
QRect UpdateImageWithin(QImage& image, const PixelView& picture, const QRect& area,
                        PixelFormula formula) {
    // Each row adds the span from its first to its last changed pixel, and the union is the
    // bounding rectangle. Row 3 changing at x 5..7 and row 4 at x 2 give x 2..7, y 3..4.
    QRect changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint32_t* source = SourceRow(picture, y);
        auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        int first = -1;
        int last = -1;
        for (int x = area.left(); x <= area.right(); ++x) {
            std::uint32_t pixel = formula(source[x]);
            // Only differing pixels are written, so an unchanged area returns an empty rectangle
            // and nothing is repainted.
            if (pixel != target[x]) {
                target[x] = pixel;
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first >= 0) {
            changed |= QRect(first, y, last - first + 1, 1);
        }
    }
    return changed;
}

} // namespace

QImage OpaqueImage(const PixelView& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* source = SourceRow(picture, y);
        auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            // Format_RGB32 needs the top byte at 0xFF, so alpha is forced rather than copied.
            target[x] = source[x] | 0xFF000000u;
        }
    }
    return image;
}

QRect UpdateLayeredImage(QImage& image, const PixelView& premultiplied, const QRect& area,
                         bool translucent) {
    // A format change counts as a resize too, so the per-pixel loop always writes into 32-bit
    // premultiplied rows of the picture's size.
    bool resized = image.size() != QSize(premultiplied.width, premultiplied.height) ||
                   image.format() != QImage::Format_ARGB32_Premultiplied;
    if (resized) {
        image =
            QImage(premultiplied.width, premultiplied.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(0u);
    }
    QRect visit = AreaToVisit(premultiplied, area, resized);
    QRect changed = translucent ? UpdateImageWithin(image, premultiplied, visit,
                                                    [](std::uint32_t pixel) { return pixel; })
                                : UpdateImageWithin(image, premultiplied, visit, FallbackPixel);
    // After a resize the whole image counts as changed, even where the new pixels equal the zero
    // fill.
    return resized ? image.rect() : changed;
}

bool UpdateShape(std::vector<std::uint8_t>& shape, const PixelView& picture, const QRect& area,
                 std::uint8_t minAlpha) {
    std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    bool resized = shape.size() != count;
    if (resized) {
        shape.assign(count, 0);
    }
    QRect visit = AreaToVisit(picture, area, resized);
    // A fresh shape is reported changed even if every byte stays 0, so its first mask is always
    // applied.
    bool changed = resized;
    for (int y = visit.top(); y <= visit.bottom(); ++y) {
        const std::uint32_t* source = SourceRow(picture, y);
        std::uint8_t* target = shape.data() + static_cast<std::size_t>(y) * picture.width;
        for (int x = visit.left(); x <= visit.right(); ++x) {
            std::uint8_t inside = (source[x] >> 24) >= minAlpha ? 1 : 0;
            changed = changed || target[x] != inside;
            target[x] = inside;
        }
    }
    return changed;
}

QRegion RegionOf(const std::vector<std::uint8_t>& shape, int width, int height) {
    std::vector<QRect> runs;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = shape.data() + static_cast<std::size_t>(y) * width;
        // Each run of nonzero bytes in a row becomes one rectangle of height 1: a row 0 1 1 1 0
        // gives (1, y, 3, 1). An all-zero shape gives an empty region.
        for (int x = 0; x < width;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            int start = x;
            while (x < width && row[x] != 0) {
                ++x;
            }
            runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}
