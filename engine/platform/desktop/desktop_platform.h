// The desktop driver: Qt 6 widgets, on X11 through the xcb platform. It
// makes native windows, menus, boxes and dialogs match the core's records
// and reports what the user and the system did; the window-system rules
// are the core's (platform/core).
//   desktop_windows.cpp   native windows: creation with the hints, geometry,
//                         frames, visibility, keep-above and stacking
//   desktop_events.cpp    the application object, native events, waiting,
//                         windows lost from outside and a lost display
//   desktop_move.cpp      the system move and its fallback
//   desktop_present.cpp   plain and layered presentation
//   desktop_menus.cpp     popup menus and message boxes
//   desktop_dialogs.cpp   dialogs built from their records, open-file dialog
//   desktop_tray.cpp      the notification-area icon
//   desktop_instance.cpp  the single-instance lock and close requests
//   desktop_system.cpp    time, input state, screen metrics, paths
//   desktop_audio.cpp     the SDL2 audio device
//   desktop_x11.cpp       the few X11 calls Qt has no API for
//   desktop_scale.cpp     logical against device pixels, for what X reports
//   desktop_signals.cpp   termination signals closing the main window
#pragma once

#include "desktop_signals.h"
#include "platform/core/platform_driver.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QLocalServer>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The native window behind a program's HWND. It shows the last presented
// picture and hands every event to the driver's translation.
class DesktopWindow final : public QWidget {
public:
    using EventSink = std::function<bool(QEvent&)>;
    DesktopWindow(Qt::WindowFlags flags, bool translucent, EventSink sink);

    // What paintEvent draws over the background: the client area of plain
    // windows, the last picture of layered ones.
    QImage picture;
    QColor background;
    // The last shape applied to a layered window, one byte per pixel
    // (1 inside), so that an unchanged alpha pattern is not sent again.
    std::vector<std::uint8_t> shape;
    // Whether picture and shape were made for a compositor.
    bool translucentPicture = false;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    EventSink sink_;
};

// A dialog's native window: Escape and the close box ask the core instead
// of closing.
class DesktopDialog final : public QDialog {
public:
    DesktopDialog(QWidget* owner, std::function<void()> onCancel)
        : QDialog(owner), onCancel_(std::move(onCancel)) {}
    void reject() override { onCancel_(); }

private:
    std::function<void()> onCancel_;
};

// A dialog control's widget, owned by its dialog.
struct DesktopControl {
    QWidget* widget = nullptr;
    bool settingText = false; // text set by the program, not typed
};

// A window's place on the X server (device pixels) and Qt's record of the
// window when it was asked.
struct KnownOrigin {
    QPoint origin;
    QRect qtGeometry;
};

// Everything the driver keeps, in one place.
struct DesktopState {
    bool x11 = false; // the Qt platform is xcb
    bool displayLost = false;
    std::map<HWND, std::unique_ptr<DesktopWindow>> windows;
    std::map<HWND, std::unique_ptr<DesktopDialog>> dialogs;
    std::map<HWND, DesktopControl> controls;
    std::unique_ptr<QTimer> frameTimer;
    std::unique_ptr<QAbstractNativeEventFilter> nativeFilter;
    // Where the X server has our windows' client areas, asked once and kept
    // until an event may have moved a window or Qt's own record of the
    // window changes: a clock presenting every second would otherwise pay a
    // round trip, two thread wake-ups, each time.
    std::map<WId, KnownOrigin> knownOrigins;
    std::map<HWND, std::unique_ptr<QSystemTrayIcon>> trays;
    std::vector<int> instanceLocks; // descriptors held for the life of the process
    std::map<HWND, std::unique_ptr<QLocalServer>> closeServers;
    std::set<QString> silentPeers; // close sockets that left a request unanswered
    bool applicationActive = false;
    // The window the driver moves with the pointer when no window manager
    // takes the move, and where the pointer holds it.
    HWND pointerMoveWindow = nullptr;
    QPoint pointerMoveGrip;
    std::unique_ptr<AudioDevice> audio;
    std::unique_ptr<TerminationSignals> terminationSignals;
};

class DesktopPlatform final : public PlatformDriver {
public:
    DesktopPlatform();
    ~DesktopPlatform() override;
    const char* DriverName() const override { return "desktop"; }
    void Attach(CoreEvents& core) override { core_ = &core; }
    DriverCapabilities Capabilities() override;

    // Windows.
    void CreateNative(CoreWindow& window) override;
    void CreateNativeDialog(CoreWindow& dialog, const DialogTemplate& dialogTemplate,
                            const std::vector<CoreWindow*>& controls) override;
    void DestroyNative(CoreWindow& window) override;
    void ShowNative(CoreWindow& window) override;
    void PlaceNative(CoreWindow& window) override;
    void RestyleNative(CoreWindow& window, DWORD previousStyle) override;
    void RetitleNative(CoreWindow& window) override;
    void KeepAboveNative(CoreWindow& window) override;
    void RestackNative(CoreWindow& window, bool toTop) override;
    void EnableNative(CoreWindow& window) override;
    void UpdateControlNative(CoreWindow& control) override;
    void FocusNative(CoreWindow& window) override;
    void ReadGeometry(CoreWindow& window) override;
    DialogBaseUnits BaseUnitsOf(const DialogTemplate& dialog) override;

    // Framebuffer.
    bool BlitPlain(CoreWindow& window, int x, int y, const PixelView& picture) override;
    bool BlitLayered(CoreWindow& window, const PixelView& premultiplied,
                     const RECT& dirty) override;

    // Events.
    std::uint64_t MonotonicMs() override;
    void PollEvents() override;
    void WaitEvents(std::optional<std::uint64_t> dueMs) override;

    // Modal runs.
    UINT RunMenu(const std::vector<MenuItem>& items, POINT screen, HWND owner,
                 ModalRun& run) override;
    int RunMessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type,
                      ModalRun& run) override;
    void RunDialog(CoreWindow& dialog, ModalRun& run) override;
    void DialogEnded(const CoreWindow& /*dialog*/, const DialogRun& /*run*/) override {}
    std::optional<std::u16string> RunOpenFile(HWND owner, const OpenFileRequest& request,
                                              ModalRun& run) override;
    void RunSystemMove(CoreWindow& window, ModalRun& run) override;

    // Tray, time, input state, screen, instances, paths, audio.
    bool AddTrayIcon(HWND window, UINT callbackMessage, int iconId,
                     std::u16string_view tip) override;
    bool RemoveTrayIcon(HWND window) override;
    DWORD TimeGetTime() override;
    void Sleep(DWORD milliseconds) override;
    LocalTime GetLocalTime() override;
    bool IsKeyDown(int virtualKey) override;
    POINT GetCursorPos() override;
    bool ClipCursor(const RECT* rect) override;
    int GetSystemMetrics(int index) override;
    DisplayMode GetDisplayMode() override;
    bool AcquireInstanceLock(std::u16string_view name) override;
    bool RequestClose(std::u16string_view className, std::u16string_view title) override;
    bool ListenForCloseRequests(HWND window, std::u16string_view className,
                                std::u16string_view title) override;
    std::u16string ExecutablePath() override;
    std::u16string DataHome() override;
    std::u16string ConfigHome() override;
    std::u16string RuntimeDir() override;
    AudioDevice& Audio() override;

    // Whether layered windows get real translucency (a compositor runs).
    bool CompositorRunning() const;

private:
    DesktopWindow* Find(HWND window);
    // The widget of any window: a top-level one, a dialog or a control.
    QWidget* WidgetOf(HWND window);
    // The client area's top-left corner on the screen, in logical pixels. On
    // X11 the server is asked: Qt's own idea lags behind a move the window
    // manager just made. A kept answer may lag as much until the window
    // manager's event arrives; what waits for a move to land asks afresh.
    enum class Asking { MayKeep, Afresh };
    QPoint ClientOrigin(QWidget& widget, Asking asking = Asking::MayKeep);
    void BuildControl(CoreWindow& control, QWidget& parent);
    void PlaceControl(const CoreWindow& control, QWidget& widget);
    // Dialogs, boxes and the open-file dialog: a modal frame with a close
    // button only, transient for its owner and, when owned, off the taskbar.
    void MakeModalFrame(QWidget& window);
    void SetControlText(DesktopControl& item, const CoreWindow& control);
    // The control's text as the person left it, in the engine's line ends.
    QString TypedText(const QWidget& widget) const;
    bool OnNativeEvent(HWND window, QEvent& event);
    void OnNativeWindowDestroyed(WId native);
    bool CheckDisplay();
    void SetKeepAbove(DesktopWindow& widget, HWND window, bool on);
    void MoveWithPointer(HWND window, DesktopWindow& widget, ModalRun& run);
    bool TrackPointerMove(QEvent& event);
    void ApplyLayeredShape(DesktopWindow& widget, const PixelView& premultiplied, const QRect& area,
                           bool translucent);
    QWidget* OwnerWidget(HWND owner);
    // WM_CLASS and, before the window is mapped, the taskbar and pager states.
    void ApplyNativeHints(const CoreWindow& record, DesktopWindow& widget, bool beforeMapping);
    QIcon IconFor(int iconId);
    // Posts WM_CLOSE to the main window; a modal run open over it ends
    // when the close destroys its owner.
    void CloseOnSignal();

    CoreEvents* core_ = nullptr;
    DesktopState state_;
};

std::unique_ptr<Platform> CreateDesktopPlatform();
