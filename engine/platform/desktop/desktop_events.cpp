// The application object, native events and the wait for them, and the
// native side going away: a window destroyed by another client, or the
// display connection lost.
#include "desktop_platform.h"

#include "desktop_event_wait.h"
#include "desktop_icons.h"
#include "desktop_translate.h"
#include "desktop_translations.h"
#include "desktop_x11.h"

#include <QApplication>
#include <QSessionManager>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

// Qt keeps references to argc and argv for the life of the application.
int g_argc = 1;
std::string g_programName;
char* g_argv[] = {nullptr, nullptr};
QApplication* g_application = nullptr;

// Tells the driver of the X server's events that may have moved our windows
// and of DestroyNotify events for them.
class NativeWindowFilter final : public QAbstractNativeEventFilter {
public:
    NativeWindowFilter(std::function<void()> onMoved, std::function<void(WId)> onDestroyed)
        : onMoved_(std::move(onMoved)), onDestroyed_(std::move(onDestroyed)) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (eventType == "xcb_generic_event_t") {
            if (x11::MayMoveWindows(message)) {
                onMoved_();
            }
            if (std::optional<WId> destroyed = x11::DestroyedWindow(message)) {
                onDestroyed_(*destroyed);
            }
        }
        return false;
    }

private:
    std::function<void()> onMoved_;
    std::function<void(WId)> onDestroyed_;
};

} // namespace

DesktopPlatform::DesktopPlatform() {
    // Exact placement, keep-above and the system move need X11; on a Wayland
    // session that is XWayland. A platform the user chose is kept.
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    // With shared-memory images Qt waits for the X server to finish with the
    // last picture before every paint, a round trip that wakes two threads;
    // the gadgets' windows are small enough to send their pixels instead.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    if (QCoreApplication::instance() == nullptr) {
        std::error_code error;
        g_programName = std::filesystem::read_symlink("/proc/self/exe", error).filename();
        if (g_programName.empty()) {
            g_programName = "lumi";
        }
        g_argv[0] = g_programName.data();
        // Lives until the process ends: the backend itself is destroyed among
        // the static objects at exit, after Qt's own, too late for
        // ~QApplication.
        g_application = new QApplication(g_argc, g_argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    InstallToolkitTranslations(QLocale::system());
    // Dialogs, message boxes and the file dialog show the program's icon.
    if (QIcon icon = ProgramIcon(); !icon.isNull()) {
        QApplication::setWindowIcon(icon);
    }
    state_.x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    state_.applicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;

    // Wakes the idle wait when the next frame is due.
    state_.frameTimer = std::make_unique<QTimer>();
    state_.frameTimer->setSingleShot(true);
    state_.frameTimer->setTimerType(Qt::PreciseTimer);

    state_.terminationSignals = std::make_unique<TerminationSignals>([this] { CloseOnSignal(); });

    if (state_.x11) {
        state_.nativeFilter = std::make_unique<NativeWindowFilter>(
            [this] { state_.knownOrigins.clear(); },
            [this](WId native) { OnNativeWindowDestroyed(native); });
        qApp->installNativeEventFilter(state_.nativeFilter.get());
    }
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged,
                     [this](Qt::ApplicationState state) {
                         bool active = state == Qt::ApplicationActive;
                         if (active != state_.applicationActive && core_ != nullptr) {
                             state_.applicationActive = active;
                             core_->ApplicationActivated(active);
                         }
                     });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, [this](QSessionManager& manager) {
        if (core_ != nullptr && !core_->QueryEndSession()) {
            manager.cancel();
        }
    });
}

DesktopPlatform::~DesktopPlatform() {
    if (state_.nativeFilter != nullptr) {
        qApp->removeNativeEventFilter(state_.nativeFilter.get());
    }
    state_.closeServers.clear();
    state_.trays.clear();
    for (int descriptor : state_.instanceLocks) {
        ::close(descriptor);
    }
    state_.controls.clear();
    state_.dialogs.clear();
    state_.windows.clear();
    state_.frameTimer.reset();
    // Widgets of destroyed windows wait for deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool DesktopPlatform::OnNativeEvent(HWND window, QEvent& event) {
    if (window == state_.pointerMoveWindow && TrackPointerMove(event)) {
        return true;
    }
    const CoreWindow* record = core_->Find(window);
    DesktopWindow* widget = Find(window);
    if (record == nullptr || widget == nullptr) {
        return false;
    }
    if (event.type() == QEvent::Show) {
        // The native window exists now and is mapped right after this.
        ApplyNativeHints(*record, *widget, true);
    }
    if (std::optional<MSG> message = TranslateEvent(window, record->classStyle, event)) {
        core_->QueueInput(*message);
    }
    if (event.type() == QEvent::Close) {
        // The window goes only when the program destroys it.
        event.ignore();
        return true;
    }
    return false;
}

void DesktopPlatform::OnNativeWindowDestroyed(WId native) {
    // internalWinId: asking a hidden widget for winId would create one.
    for (const auto& [handle, widget] : state_.windows) {
        if (widget->internalWinId() == native) {
            core_->NativeWindowLost(handle);
            return;
        }
    }
    for (const auto& [handle, dialog] : state_.dialogs) {
        if (dialog->internalWinId() == native) {
            core_->NativeWindowLost(handle);
            return;
        }
    }
}

bool DesktopPlatform::CheckDisplay() {
    // Qt ends the process on its own once it reads from a broken
    // connection; told first, the core closes the windows as a close does.
    if (!state_.displayLost && state_.x11 && x11::ConnectionBroken()) {
        state_.displayLost = true;
        core_->DisplayLost();
    }
    return !state_.displayLost;
}

std::uint64_t DesktopPlatform::MonotonicMs() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void DesktopPlatform::PollEvents() {
    if (CheckDisplay() && WaitForToolkitEvents(0) != ToolkitWait::TimedOut) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void DesktopPlatform::WaitEvents(std::optional<std::uint64_t> dueMs) {
    if (!CheckDisplay()) {
        // Nothing native arrives any more: only the program's own messages.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    int timeoutMs = -1;
    if (dueMs) {
        std::uint64_t now = MonotonicMs();
        timeoutMs =
            *dueMs <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(*dueMs - now, 60000));
    }
    switch (WaitForToolkitEvents(timeoutMs)) {
    case ToolkitWait::TimedOut:
        return;
    case ToolkitWait::EventsReady:
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    case ToolkitWait::NotSupported:
        break;
    }
    if (timeoutMs == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    if (timeoutMs > 0) {
        state_.frameTimer->start(timeoutMs);
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

DriverCapabilities DesktopPlatform::Capabilities() {
    return DriverCapabilities{CompositorRunning(), QSystemTrayIcon::isSystemTrayAvailable(),
                              state_.audio != nullptr && state_.audio->Open()};
}
