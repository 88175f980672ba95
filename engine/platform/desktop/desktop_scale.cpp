/*
 * Reads a widget's screen origin and device-pixel ratio, maps device points to logical ones around
 * that origin, and tests whether a ratio is whole.
 */
#include "desktop_scale.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

int Round(double value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

ScreenScale ScaleOf(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    if (screen == nullptr) {
        return ScreenScale{};
    }
    return ScreenScale{screen->geometry().topLeft(), screen->devicePixelRatio()};
}

QPoint ToLogical(QPoint device, const ScreenScale& scale) {
    QPoint offset = device - scale.origin;
    // Origin (1920,0), ratio 1.5: device (2070,300) gives offset (150,300), so logical (2020,200).
    return scale.origin + QPoint(Round(offset.x() / scale.ratio), Round(offset.y() / scale.ratio));
}

bool PresentsCrisp(double ratio) {
    return std::abs(ratio - std::round(ratio)) < 1e-6;
}
