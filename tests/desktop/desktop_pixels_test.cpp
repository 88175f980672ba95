// What windows show of the engine's bottom-up pictures, and layered shapes.
#include "platform/desktop/desktop_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 3 x 2, rows bottom-up: the first stored row is the picture's last.
const std::vector<std::uint32_t> kPixels = {
    0x00000000, 0x80402000, 0xFF00FF00, // bottom row
    0xFFFF0000, 0x7F7F7F7F, 0x01010101, // top row
};
const PixelView kView{kPixels.data(), 3, 2};

TEST(DesktopPixels, OpaqueImageIsTopDownWithAlphaIgnored) {
    QImage image = OpaqueImage(kView);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(1, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(image.pixel(0, 1), 0xFF000000u);
    EXPECT_EQ(image.pixel(2, 1), 0xFF00FF00u);
}

const QRect kWhole(0, 0, 3, 2);

std::uint32_t At(const QImage& image, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

TEST(DesktopPixels, LayeredImageKeepsPremultipliedPixelsWithACompositor) {
    QImage image;
    EXPECT_EQ(UpdateLayeredImage(image, kView, kWhole, true), kWhole);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(At(image, 1, 0), 0x7F7F7F7Fu);
    EXPECT_EQ(At(image, 1, 1), 0x80402000u);
}

TEST(DesktopPixels, FallbackDrawsStraightColourOpaqueOrNothing) {
    QImage image;
    EXPECT_EQ(UpdateLayeredImage(image, kView, kWhole, false), kWhole);
    // Alpha 0x80: red 0x40 -> (0x40 * 255 + 0x40) / 0x80 = 0x80, green 0x20 -> 0x40.
    EXPECT_EQ(At(image, 1, 1), 0xFF804000u);
    EXPECT_EQ(At(image, 2, 1), 0xFF00FF00u);
    // Below half opacity the pixel is left out (it is outside the shape).
    EXPECT_EQ(At(image, 1, 0), 0u);
    EXPECT_EQ(At(image, 2, 0), 0u);
}

// An 8 x 6 picture of one colour; Set changes display pixel (x, y).
struct Picture {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(48, 0x80102030u);
    PixelView View() const { return PixelView{pixels.data(), 8, 6}; }
    void Set(int x, int y, std::uint32_t pixel) { pixels[(5 - y) * 8 + x] = pixel; }
};

TEST(DesktopPixels, LayeredImageBoundsWhatChangedInsideTheArea) {
    Picture picture;
    const QRect whole(0, 0, 8, 6);
    QImage image;
    ASSERT_EQ(UpdateLayeredImage(image, picture.View(), QRect(), true), whole)
        << "a new image is changed everywhere, whatever the area";
    EXPECT_TRUE(UpdateLayeredImage(image, picture.View(), whole, true).isEmpty());

    picture.Set(2, 1, 0xFF000000u);
    picture.Set(6, 4, 0x00000000u);
    EXPECT_EQ(UpdateLayeredImage(image, picture.View(), whole, true), QRect(2, 1, 5, 4));
    EXPECT_EQ(At(image, 6, 4), 0u);
    // The last column alone, so a row's last pixel counts too.
    picture.Set(7, 5, 0xFFFFFFFFu);
    EXPECT_EQ(UpdateLayeredImage(image, picture.View(), whole, true), QRect(7, 5, 1, 1));

    // Outside the area nothing is looked at, and an area beyond the picture
    // is cut to it.
    picture.Set(0, 0, 0xFF0000FFu);
    picture.Set(5, 3, 0xFF00FF00u);
    EXPECT_EQ(UpdateLayeredImage(image, picture.View(), QRect(4, 2, 40, 40), true),
              QRect(5, 3, 1, 1));
    EXPECT_EQ(At(image, 0, 0), 0x80102030u);
    EXPECT_EQ(At(image, 5, 3), 0xFF00FF00u);

    // An image of another size or format starts over.
    QImage small(2, 2, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(UpdateLayeredImage(small, picture.View(), QRect(0, 0, 1, 1), true), whole);
    EXPECT_EQ(At(small, 0, 0), 0xFF0000FFu);
    QImage opaque(8, 6, QImage::Format_RGB32);
    EXPECT_EQ(UpdateLayeredImage(opaque, picture.View(), QRect(), true), whole);
}

TEST(DesktopPixels, ShapeFollowsTheThresholdsInsideTheArea) {
    std::vector<std::uint8_t> translucent;
    std::vector<std::uint8_t> opaque;
    EXPECT_TRUE(UpdateShape(translucent, kView, QRect(), kShapeAlphaTranslucent));
    EXPECT_TRUE(UpdateShape(opaque, kView, QRect(), kShapeAlphaOpaque));
    EXPECT_EQ(translucent, (std::vector<std::uint8_t>{1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(opaque, (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 1}));
    EXPECT_FALSE(UpdateShape(opaque, kView, kWhole, kShapeAlphaOpaque));

    Picture picture;
    std::vector<std::uint8_t> shape;
    ASSERT_TRUE(UpdateShape(shape, picture.View(), QRect(0, 0, 8, 6), kShapeAlphaOpaque));
    EXPECT_EQ(shape, std::vector<std::uint8_t>(48, 1));
    picture.Set(1, 1, 0x10000000u);
    picture.Set(6, 5, 0x10000000u);
    EXPECT_FALSE(UpdateShape(shape, picture.View(), QRect(2, 0, 6, 5), kShapeAlphaOpaque));
    EXPECT_TRUE(UpdateShape(shape, picture.View(), QRect(6, 5, 1, 1), kShapeAlphaOpaque));
    EXPECT_EQ(shape[5 * 8 + 6], 0);
    EXPECT_EQ(shape[1 * 8 + 1], 1) << "outside the area the shape is kept";
}

TEST(DesktopPixels, RegionCoversExactlyTheShape) {
    std::vector<std::uint8_t> shape = {
        1, 1, 0, 1, //
        0, 0, 0, 0, //
        0, 1, 1, 1, //
    };
    QRegion region = RegionOf(shape, 4, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(region.contains(QPoint(x, y)), shape[y * 4 + x] != 0) << x << "," << y;
        }
    }
    EXPECT_TRUE(RegionOf(std::vector<std::uint8_t>(4, 0), 2, 2).isEmpty());
}

} // namespace
