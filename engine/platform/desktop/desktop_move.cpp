// Dragging by the caption: a blocking move, as the original system's move
// loop, run as one of the core's modal runs. The window manager moves the
// window while the button is held; where none takes the move, the driver
// moves the window with the pointer.
#include "desktop_platform.h"

#include "desktop_x11.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

// How often the pointer's button is asked for while the window manager
// holds the pointer (its release never reaches the program).
constexpr int kButtonPollMs = 15;
// The longest wait for the final position after the release.
constexpr int kSettleLimitMs = 1000;

// Runs the modal run until done() holds, waking at least every intervalMs.
template <typename Done> void ProcessEventsUntil(ModalRun& run, int intervalMs, Done done) {
    QTimer wake;
    wake.start(intervalMs);
    run.Until(done);
}

} // namespace

void DesktopPlatform::RunSystemMove(CoreWindow& record, ModalRun& run) {
    DesktopWindow* found = Find(record.handle);
    if (found == nullptr) {
        return;
    }
    DesktopWindow& widget = *found;
    if (!state_.x11) {
        MoveWithPointer(record.handle, widget, run);
        return;
    }
    // A release that came before the move started would leave the window
    // manager moving the window until the next click.
    if (!x11::PrimaryButtonDown()) {
        return;
    }
    // Qt tells the window manager where the pointer is from its own record
    // of the window's place, which can be stale after the window manager
    // reparented the window (left at 0,0, say); the move would then put
    // the window off the pointer by that error. Asking for the place the
    // server reports corrects the record and moves nothing.
    QWindow& handle = *widget.windowHandle();
    if (QPoint origin = ClientOrigin(widget, Asking::Afresh); origin != handle.position()) {
        handle.setPosition(origin);
    }
    if (!handle.startSystemMove()) {
        MoveWithPointer(record.handle, widget, run);
        return;
    }
    HWND window = record.handle;
    ProcessEventsUntil(run, kButtonPollMs, [] { return !x11::PrimaryButtonDown(); });
    if (Find(window) == nullptr) {
        return; // destroyed by a message the run dispatched
    }
    // The final position reaches Qt in a configure event after the release;
    // the caller reads the window rectangle next, so wait for it.
    QElapsedTimer settling;
    settling.start();
    ProcessEventsUntil(run, kButtonPollMs, [&] {
        return ClientOrigin(widget, Asking::Afresh) == widget.mapToGlobal(QPoint(0, 0)) ||
               settling.elapsed() > kSettleLimitMs;
    });
}

void DesktopPlatform::MoveWithPointer(HWND window, DesktopWindow& widget, ModalRun& run) {
    auto buttonHeld = [this] {
        return state_.x11 ? x11::PrimaryButtonDown()
                          : (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    };
    if (!buttonHeld()) {
        return;
    }
    state_.pointerMoveWindow = window;
    state_.pointerMoveGrip = QCursor::pos() - widget.frameGeometry().topLeft();
    widget.grabMouse();
    ProcessEventsUntil(run, kButtonPollMs, [&] {
        if (state_.pointerMoveWindow != nullptr && !buttonHeld()) {
            state_.pointerMoveWindow = nullptr;
        }
        return state_.pointerMoveWindow == nullptr;
    });
    if (Find(window) != nullptr) {
        widget.releaseMouse();
    }
}

bool DesktopPlatform::TrackPointerMove(QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseMove: {
        auto& mouse = static_cast<QMouseEvent&>(event);
        if (DesktopWindow* widget = Find(state_.pointerMoveWindow)) {
            widget->move(mouse.globalPosition().toPoint() - state_.pointerMoveGrip);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        state_.pointerMoveWindow = nullptr;
        return true;
    default:
        return false;
    }
}
