// Native windows for the core's records: creation with the native hints,
// geometry and frames, visibility, styles, keep-above and stacking.
#include "desktop_platform.h"

#include "desktop_scale.h"
#include "desktop_x11.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

bool IsFrameless(DWORD style) {
    return (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION;
}

Qt::WindowFlags FlagsFor(DWORD style, DWORD exStyle, bool topMost) {
    Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) != 0 ? Qt::Tool : Qt::Window;
    flags.setFlag(Qt::FramelessWindowHint, IsFrameless(style));
    flags.setFlag(Qt::WindowStaysOnTopHint, topMost);
    return flags;
}

// The frame's widths around the client area: left, top, right, bottom.
QMargins FrameOf(const QWidget& widget) {
    QRect frame = widget.frameGeometry();
    QRect client = widget.geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// Places the window so that its outer rectangle is (x, y, width, height).
void SetOuterGeometry(QWidget& widget, const RECT& outer) {
    QMargins frame = FrameOf(widget);
    widget.setGeometry(outer.left + frame.left(), outer.top + frame.top(),
                       std::max(1, outer.Width() - frame.left() - frame.right()),
                       std::max(1, outer.Height() - frame.top() - frame.bottom()));
}

} // namespace

DesktopWindow::DesktopWindow(Qt::WindowFlags flags, bool translucent, EventSink sink)
    : QWidget(nullptr, flags), sink_(std::move(sink)) {
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_QuitOnClose, false);
    // WM_MOUSEMOVE arrives without a button held too.
    setMouseTracking(true);
}

bool DesktopWindow::event(QEvent* event) {
    if (sink_(*event)) {
        return true;
    }
    return QWidget::event(event);
}

void DesktopWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !PresentsCrisp(devicePixelRatioF()));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Qt's raster engine spreads a fill taller than about 96 device lines
    // over its thread pool, waking two threads on every present for a few
    // microseconds of work each; bands of 64 lines keep it on this thread.
    const int band = std::max(1, static_cast<int>(64 / devicePixelRatioF()));
    const QRect area = event->rect();
    for (int top = area.top(); top <= area.bottom(); top += band) {
        painter.setClipRect(QRect(area.left(), top, area.width(), band));
        painter.fillRect(area, background);
        painter.drawImage(QPoint(0, 0), picture);
    }
}

DesktopWindow* DesktopPlatform::Find(HWND window) {
    auto it = state_.windows.find(window);
    return it == state_.windows.end() ? nullptr : it->second.get();
}

QWidget* DesktopPlatform::WidgetOf(HWND window) {
    if (DesktopWindow* widget = Find(window)) {
        return widget;
    }
    if (auto dialog = state_.dialogs.find(window); dialog != state_.dialogs.end()) {
        return dialog->second.get();
    }
    auto control = state_.controls.find(window);
    return control == state_.controls.end() ? nullptr : control->second.widget;
}

void DesktopPlatform::ApplyNativeHints(const CoreWindow& record, DesktopWindow& widget,
                                       bool beforeMapping) {
    if (!state_.x11) {
        return;
    }
    WId native = widget.winId();
    x11::SetWindowClass(native, QString::fromStdU16String(record.className).toStdString());
    // A mapped window's states belong to the window manager.
    if ((record.exStyle & WS_EX_TOOLWINDOW) != 0 && beforeMapping) {
        // Qt's tool type alone still leaves a taskbar entry on some panels.
        x11::AddWindowStates(native, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    }
}

void DesktopPlatform::CreateNative(CoreWindow& record) {
    HWND handle = record.handle;
    auto widget = std::make_unique<DesktopWindow>(
        FlagsFor(record.style, record.exStyle, record.topMost), record.IsLayered(),
        [this, handle](QEvent& event) { return OnNativeEvent(handle, event); });
    widget->setWindowTitle(QString::fromStdU16String(record.title));
    widget->setWindowIcon(IconFor(record.iconId));
    if (record.IsLayered()) {
        widget->background = Qt::transparent;
    } else if (record.backgroundBrush) {
        widget->background = widget->palette().color(QPalette::Window);
    } else {
        widget->background = Qt::black;
    }
    SetOuterGeometry(*widget, record.rect);
    state_.windows[handle] = std::move(widget);
}

void DesktopPlatform::DestroyNative(CoreWindow& record) {
    HWND handle = record.handle;
    state_.trays.erase(handle);
    state_.closeServers.erase(handle);
    state_.controls.erase(handle);
    if (state_.pointerMoveWindow == handle) {
        state_.pointerMoveWindow = nullptr;
    }
    // Deleted once control is back in the event loop: this may run inside
    // one of the window's own event handlers or a run of its dialog.
    if (auto window = state_.windows.find(handle); window != state_.windows.end()) {
        DesktopWindow* widget = window->second.release();
        widget->hide();
        widget->deleteLater();
        state_.windows.erase(window);
    }
    if (auto dialog = state_.dialogs.find(handle); dialog != state_.dialogs.end()) {
        DesktopDialog* widget = dialog->second.release();
        widget->hide();
        widget->deleteLater();
        state_.dialogs.erase(dialog);
    }
}

void DesktopPlatform::ShowNative(CoreWindow& record) {
    if (QWidget* widget = WidgetOf(record.handle)) {
        widget->setVisible(record.visible);
    }
}

void DesktopPlatform::PlaceNative(CoreWindow& record) {
    QWidget* widget = WidgetOf(record.handle);
    if (widget == nullptr) {
        return;
    }
    if (record.IsControl()) {
        PlaceControl(record, *widget);
    } else {
        SetOuterGeometry(*widget, record.rect);
    }
}

void DesktopPlatform::RestyleNative(CoreWindow& record, DWORD previousStyle) {
    DesktopWindow* widget = Find(record.handle);
    if (widget == nullptr || IsFrameless(record.style) == IsFrameless(previousStyle)) {
        return;
    }
    // A new frame needs a new native window, which needs the hints again
    // (they follow on Show); setWindowFlags hides the window meanwhile.
    QRect geometry = widget->geometry();
    widget->setWindowFlags(FlagsFor(record.style, record.exStyle, record.topMost));
    widget->setGeometry(geometry);
    widget->setVisible(record.visible);
}

void DesktopPlatform::RetitleNative(CoreWindow& record) {
    if (auto control = state_.controls.find(record.handle); control != state_.controls.end()) {
        SetControlText(control->second, record);
    } else if (QWidget* widget = WidgetOf(record.handle)) {
        widget->setWindowTitle(QString::fromStdU16String(record.title));
    }
}

void DesktopPlatform::SetKeepAbove(DesktopWindow& widget, HWND window, bool on) {
    Qt::WindowFlags flags = widget.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (!widget.isVisible()) {
        widget.setWindowFlags(flags); // the hints follow when it is shown
        return;
    }
    // QWidget::setWindowFlags would hide a shown window; the mapped native
    // window takes the change, and the widget is told without a round trip.
    widget.overrideWindowFlags(flags);
    widget.windowHandle()->setFlags(flags);
    if (const CoreWindow* record = core_->Find(window)) {
        ApplyNativeHints(*record, widget, false); // Qt writes its own class with new flags
    }
}

void DesktopPlatform::KeepAboveNative(CoreWindow& record) {
    if (DesktopWindow* widget = Find(record.handle)) {
        SetKeepAbove(*widget, record.handle, record.topMost);
    }
}

void DesktopPlatform::RestackNative(CoreWindow& record, bool toTop) {
    if (DesktopWindow* widget = Find(record.handle)) {
        if (toTop) {
            widget->raise();
        } else {
            widget->lower();
        }
    }
}

void DesktopPlatform::ReadGeometry(CoreWindow& record) {
    if (record.IsControl()) {
        return; // placed by the core in its dialog
    }
    QWidget* widget = WidgetOf(record.handle);
    if (widget == nullptr) {
        return;
    }
    // Qt hears late of where the window manager put a window, so the client
    // area's place comes from the X server, as for the point conversions.
    QMargins frame = FrameOf(*widget);
    QRect outer = QRect(ClientOrigin(*widget), widget->size()).marginsAdded(frame);
    record.rect =
        RECT{outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
    record.frame = RECT{frame.left(), frame.top(), frame.right(), frame.bottom()};
}

QPoint DesktopPlatform::ClientOrigin(QWidget& widget, Asking asking) {
    if (state_.x11 && widget.isVisible()) {
        WId native = widget.winId();
        auto known = state_.knownOrigins.find(native);
        if (asking == Asking::MayKeep && known != state_.knownOrigins.end() &&
            known->second.qtGeometry == widget.geometry()) {
            return ToLogical(known->second.origin, ScaleOf(widget));
        }
        if (std::optional<QPoint> origin = x11::WindowOrigin(native)) {
            state_.knownOrigins[native] = KnownOrigin{*origin, widget.geometry()};
            return ToLogical(*origin, ScaleOf(widget));
        }
    }
    return widget.mapToGlobal(QPoint(0, 0));
}
