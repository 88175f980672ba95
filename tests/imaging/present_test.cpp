/*
 * Checks how CSurface hands its pixels to the headless platform, which records each present as a
 * frame. A layered present gets the premultiplied buffer at a screen point, taking only the dirty
 * area. A plain present through a paint DC gets the buffer as it is. The fixture installs the
 * platform, registers a class, creates a 3 x 2 window and makes it the main window, so presents
 * without a window argument land there. It then sets three pixels of a 3 x 2 surface; TearDown
 * undoes this in reverse order.
 */
#include "imaging/surface.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

namespace {

class Presentation : public testing::Test {
protected:
    void SetUp() override {
        InstallPlatform(&platform);
        WindowClassInfo info;
        info.className = u"LumiTest";
        info.windowProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            return Sys().DefWindowProc(w, m, wp, lp);
        };
        platform.RegisterClass(info);
        window = platform.CreateWindow(0, u"LumiTest", u"test", 0, 0, 0, 3, 2, nullptr);
        CSurface::SetMainWindow(window);
        ASSERT_EQ(surface.Create(3, 2), 1);
        // Half-transparent orange: premultiplied, 0xFF * 0x80 / 255 = 0x80 and 0x80 * 0x80 / 255 =
        // 0x40, giving 0x80804000. The alpha-0 white becomes 0, and the opaque pixel stays as it
        // is.
        surface.Row(0)[0] = 0x80FF8000;
        surface.Row(1)[2] = 0x00FFFFFF;
        surface.Row(1)[1] = 0xFF102030;
    }
    void TearDown() override {
        CSurface::SetMainWindow(nullptr);
        InstallPlatform(nullptr);
    }

    HeadlessPlatform platform;
    HWND window = nullptr;
    CSurface surface;
};

TEST_F(Presentation, LayeredWindowGetsThePremultipliedBuffer) {
    CSurface::Premultiply(&surface);
    CSurface::PresentLayered(&surface, 40, 50);
    ASSERT_EQ(platform.Frames().size(), 1u);
    const auto& frame = platform.Frames().back();
    EXPECT_TRUE(frame.layered);
    EXPECT_EQ(frame.window, window);
    EXPECT_EQ(frame.at, (POINT{40, 50}));
    ASSERT_EQ(frame.width, 3);
    ASSERT_EQ(frame.height, 2);
    EXPECT_EQ(frame.PixelAt(0, 0), 0x80804000u);
    EXPECT_EQ(frame.PixelAt(2, 1), 0x00000000u);
    EXPECT_EQ(frame.PixelAt(1, 1), 0xFF102030u);
}

// Outside the dirty area the window keeps what it showed; the area is cut
// to the picture, and a first picture or one of a new size is taken whole.
TEST_F(Presentation, LayeredWindowTakesOnlyTheDirtyArea) {
    // Against the 3 x 2 picture this rectangle cuts to {2, 1, 3, 2}, but a first present is taken
    // whole, {0, 0, 3, 2}.
    const RECT dirty{2, 1, 9, 9};
    CSurface::PresentLayered(&surface, 40, 50, &dirty);
    EXPECT_EQ(platform.Frames().back().dirty, (RECT{0, 0, 3, 2}));
    EXPECT_EQ(platform.Frames().back().PixelAt(0, 0), 0x80FF8000u);

    surface.Row(0)[0] = 0xFF000001; // outside dirty: not shown
    surface.Row(1)[2] = 0xFF000002; // inside
    CSurface::PresentLayered(&surface, 41, 50, &dirty);
    const auto& frame = platform.Frames().back();
    EXPECT_EQ(frame.at, (POINT{41, 50}));
    EXPECT_EQ(frame.dirty, (RECT{2, 1, 3, 2}));
    EXPECT_EQ(frame.PixelAt(0, 0), 0x80FF8000u);
    EXPECT_EQ(frame.PixelAt(2, 1), 0xFF000002u);

    // No dirty rectangle means the whole picture, so the earlier change at (0, 0) appears now.
    CSurface::PresentLayered(&surface, 41, 50, nullptr);
    EXPECT_EQ(platform.Frames().back().PixelAt(0, 0), 0xFF000001u);

    CSurface wider;
    ASSERT_EQ(wider.Create(4, 2), 1);
    wider.Row(0)[0] = 0xFF000003;
    // A picture of a new size, 4 x 2, is taken whole despite the small dirty rectangle.
    CSurface::PresentLayered(&wider, 41, 50, &dirty);
    EXPECT_EQ(platform.Frames().back().dirty, (RECT{0, 0, 4, 2}));
    EXPECT_EQ(platform.Frames().back().PixelAt(0, 0), 0xFF000003u);
}

TEST_F(Presentation, PlainWindowGetsTheBufferAsItIs) {
    HDC dc = platform.BeginPaint(window);
    CSurface::PresentPlain(&surface, dc);
    platform.EndPaint(window, dc);
    ASSERT_EQ(platform.Frames().size(), 1u);
    const auto& frame = platform.Frames().back();
    EXPECT_FALSE(frame.layered);
    EXPECT_EQ(frame.at, (POINT{0, 0}));
    EXPECT_EQ(frame.PixelAt(0, 0), 0x80FF8000u);
    EXPECT_EQ(frame.PixelAt(2, 1), 0x00FFFFFFu);
}

} // namespace
