// The one crossing between the engine's logical pixels and the X server's
// device pixels. Qt's widget API already speaks logical pixels under a
// scale factor (QT_SCALE_FACTOR, Xft.dpi or the desktop's); anything the
// driver asks the X server directly arrives in device pixels and goes
// through here before the core sees it.
#pragma once

#include <QPoint>

class QWidget;

// A screen's scale: its top-left corner, where logical and device
// coordinates coincide, and its device pixels per logical pixel.
struct ScreenScale {
    QPoint origin;
    double ratio = 1.0;
};

// The scale of the screen the widget is on.
ScreenScale ScaleOf(const QWidget& widget);

// Rounded to the nearest pixel, as Qt rounds its own conversions: a window
// Qt placed at a logical point reads back at that point.
QPoint ToLogical(QPoint device, const ScreenScale& scale);

// Whole ratios present the picture with every logical pixel as a crisp
// block of device pixels; fractional ones would double some rows and
// columns and not others, so they are filtered smoothly instead.
bool PresentsCrisp(double ratio);
