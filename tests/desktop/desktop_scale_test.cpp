// Device pixels from the X server back to the engine's logical pixels.
#include "platform/desktop/desktop_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Where Qt puts a window placed at a logical coordinate: rounded.
int DevicePlace(int logical, double ratio) {
    return static_cast<int>(std::lround(logical * ratio));
}

TEST(DesktopScale, PlacesReadBackWhereTheyWerePut) {
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        ScreenScale scale{QPoint(0, 0), ratio};
        for (int logical = -50; logical <= 2000; ++logical) {
            QPoint device(DevicePlace(logical, ratio), DevicePlace(2000 - logical, ratio));
            ASSERT_EQ(ToLogical(device, scale), QPoint(logical, 2000 - logical))
                << "ratio " << ratio;
        }
    }
}

TEST(DesktopScale, ScalesFromTheScreensOrigin) {
    // A second screen right of a 1920-pixel one: its origin is the same in
    // both units, and only the offset from it is scaled.
    ScreenScale scale{QPoint(1920, 0), 2.0};
    EXPECT_EQ(ToLogical(QPoint(1920, 0), scale), QPoint(1920, 0));
    EXPECT_EQ(ToLogical(QPoint(2120, 300), scale), QPoint(2020, 150));
}

TEST(DesktopScale, CrispOnlyForWholeRatios) {
    EXPECT_TRUE(PresentsCrisp(1.0));
    EXPECT_TRUE(PresentsCrisp(2.0));
    EXPECT_FALSE(PresentsCrisp(1.25));
    EXPECT_FALSE(PresentsCrisp(1.5));
}

} // namespace
