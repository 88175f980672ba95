// Presentation: plain windows show the picture as is; layered windows show
// premultiplied ARGB with a click-through shape.
#include "desktop_platform.h"

#include "desktop_pixels.h"
#include "desktop_x11.h"

#include <QPainter>

bool DesktopPlatform::CompositorRunning() const {
    // Other platforms than X11 composite on their own.
    return !state_.x11 || x11::CompositorRunning();
}

bool DesktopPlatform::BlitPlain(CoreWindow& window, int x, int y, const PixelView& picture) {
    DesktopWindow* found = Find(window.handle);
    if (found == nullptr) {
        return false;
    }
    DesktopWindow& widget = *found;
    if (widget.picture.size() != widget.size()) {
        QImage resized(widget.size(), QImage::Format_RGB32);
        resized.fill(widget.background);
        QPainter(&resized).drawImage(QPoint(0, 0), widget.picture);
        widget.picture = std::move(resized);
    }
    QPainter painter(&widget.picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), OpaqueImage(picture));
    widget.update(x, y, picture.width, picture.height);
    return true;
}

void DesktopPlatform::ApplyLayeredShape(DesktopWindow& widget, const PixelView& premultiplied,
                                        bool translucent) {
    std::vector<std::uint8_t> shape =
        ShapeOf(premultiplied, translucent ? kShapeAlphaTranslucent : kShapeAlphaOpaque);
    if (shape == widget.shape && premultiplied.width == widget.shapeWidth) {
        return;
    }
    QRegion region = RegionOf(shape, premultiplied.width, premultiplied.height);
    if (region.isEmpty()) {
        // An empty mask means "no mask" to Qt; a pixel outside the window
        // makes the whole window click-through instead.
        region = QRegion(-1, -1, 1, 1);
    }
    widget.setMask(region);
    widget.shape = std::move(shape);
    widget.shapeWidth = premultiplied.width;
}

bool DesktopPlatform::BlitLayered(CoreWindow& window, const PixelView& premultiplied) {
    DesktopWindow* found = Find(window.handle);
    if (found == nullptr) {
        return false;
    }
    DesktopWindow& widget = *found;
    bool translucent = CompositorRunning();
    QRect target(window.rect.left, window.rect.top, premultiplied.width, premultiplied.height);
    if (widget.geometry() != target) {
        widget.setGeometry(target);
    }
    ApplyLayeredShape(widget, premultiplied, translucent);
    QImage next = translucent ? TranslucentImage(premultiplied) : FallbackImage(premultiplied);
    // Only what changed goes to the X server: a clock's second hand is a
    // small part of its face, and a whole face fills the socket's buffer.
    QRect changed = ChangedArea(widget.picture, next);
    widget.picture = std::move(next);
    if (!changed.isEmpty()) {
        widget.update(changed);
    }
    return true;
}
