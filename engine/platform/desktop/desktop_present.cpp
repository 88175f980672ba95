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
                                        const QRect& area, bool translucent) {
    if (!UpdateShape(widget.shape, premultiplied, area,
                     translucent ? kShapeAlphaTranslucent : kShapeAlphaOpaque)) {
        return;
    }
    QRegion region = RegionOf(widget.shape, premultiplied.width, premultiplied.height);
    if (region.isEmpty()) {
        // An empty mask means "no mask" to Qt; a pixel outside the window
        // makes the whole window click-through instead.
        region = QRegion(-1, -1, 1, 1);
    }
    widget.setMask(region);
}

bool DesktopPlatform::BlitLayered(CoreWindow& window, const PixelView& premultiplied,
                                  const RECT& dirty) {
    DesktopWindow* found = Find(window.handle);
    if (found == nullptr) {
        return false;
    }
    DesktopWindow& widget = *found;
    bool translucent = CompositorRunning();
    QSize size(premultiplied.width, premultiplied.height);
    QRect target(QPoint(window.rect.left, window.rect.top), size);
    if (widget.geometry() != target) {
        widget.setGeometry(target);
    }
    if (widget.translucentPicture != translucent || widget.picture.size() != size) {
        // Every pixel is drawn and shaped anew: the other mode differs in
        // both, and the shape's rows change with the picture's width.
        widget.picture = QImage();
        widget.shape.clear();
        widget.translucentPicture = translucent;
    }
    // Only what changed is looked at and goes to the X server: a clock's
    // second hand is a small part of its face, and a whole face fills the
    // socket's buffer.
    QRect area(dirty.left, dirty.top, dirty.Width(), dirty.Height());
    ApplyLayeredShape(widget, premultiplied, area, translucent);
    QRect changed = UpdateLayeredImage(widget.picture, premultiplied, area, translucent);
    if (!changed.isEmpty()) {
        widget.update(changed);
    }
    return true;
}
