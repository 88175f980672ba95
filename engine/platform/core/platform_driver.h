// The level below the core: what a backend does natively. The core owns
// every window-system rule (records, the message queue, default handling,
// paint, dialog state, modal runs); a driver only makes native windows,
// menus and boxes match the core's records and reports what the user and
// the system did, through CoreEvents. Grouped like a video device: windows,
// framebuffer, events, modal runs, tray, input and screen, instances,
// paths, audio, capabilities.
#pragma once

#include "core_window.h"
#include "platform/audio_device.h"
#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the system offers here, asked at run time instead of compiled in.
struct DriverCapabilities {
    bool compositor = false;  // layered windows are truly translucent
    bool trayHost = false;    // a notification area shows tray icons now
    bool audioDevice = false; // sound reaches an output
};

// The average character width and line height of a dialog's font:
// four horizontal and eight vertical dialog units.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

// The core as a driver reports to it.
class CoreEvents {
public:
    virtual const CoreWindow* Find(HWND window) const = 0;
    // The dialog has neither ended nor been destroyed.
    virtual bool DialogRunning(HWND dialog) const = 0;
    // Native input or a notification, as the message the system would
    // have queued for the window.
    virtual void QueueInput(const MSG& message) = 0;
    virtual bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void Quit(int exitCode) = 0;
    // The application became active or inactive: WM_ACTIVATEAPP for all.
    virtual void ApplicationActivated(bool active) = 0;
    // The session ends: false when a window refuses.
    virtual bool QueryEndSession() = 0;
    // The native window is gone without the program asking (destroyed by
    // another client), or the whole display is: ends like a close.
    virtual void NativeWindowLost(HWND window) = 0;
    virtual void DisplayLost() = 0;

    // A person acting on a running dialog's controls.
    virtual void UserTyped(HWND control, std::u16string_view text) = 0;
    virtual void UserClicked(HWND control) = 0;
    virtual void UserChose(HWND control, int index) = 0;
    virtual void UserStepped(HWND spin, int step) = 0;
    virtual void UserCancelled(HWND dialog) = 0;

protected:
    ~CoreEvents() = default;
};

// A modal run of the core: while it lasts, posted messages keep reaching
// their windows and invalid windows are painted.
class ModalRun {
public:
    // Dispatches and waits for native events until done() holds; false
    // when the run was abandoned first (a window it belongs to was
    // destroyed, or the program is quitting).
    virtual bool Until(const std::function<bool()>& done) = 0;

protected:
    ~ModalRun() = default;
};

class PlatformDriver {
public:
    virtual ~PlatformDriver() = default;
    virtual const char* DriverName() const = 0;
    virtual void Attach(CoreEvents& core) = 0;
    virtual DriverCapabilities Capabilities() = 0;

    // --- Windows ----------------------------------------------------------
    // A top-level window for a new record (not shown yet).
    virtual void CreateNative(CoreWindow& window) = 0;
    // A dialog and its controls, whose records exist, before WM_INITDIALOG.
    virtual void CreateNativeDialog(CoreWindow& dialog, const DialogTemplate& dialogTemplate,
                                    const std::vector<CoreWindow*>& controls) = 0;
    virtual void DestroyNative(CoreWindow& window) = 0;
    // Make the native window match the record's visibility, rectangle,
    // style (frame), title or control text, keep-above, enabled state and
    // control state.
    virtual void ShowNative(CoreWindow& window) = 0;
    virtual void PlaceNative(CoreWindow& window) = 0;
    virtual void RestyleNative(CoreWindow& window, DWORD previousStyle) = 0;
    virtual void RetitleNative(CoreWindow& window) = 0;
    virtual void KeepAboveNative(CoreWindow& window) = 0;
    virtual void RestackNative(CoreWindow& window, bool toTop) = 0;
    virtual void EnableNative(CoreWindow& window) = 0;
    virtual void UpdateControlNative(CoreWindow& control) = 0;
    virtual void FocusNative(CoreWindow& window) = 0;
    // Brings the record's rectangle and frame up to date with where the
    // native side has the window (a window manager may have moved it).
    virtual void ReadGeometry(CoreWindow& window) = 0;
    virtual DialogBaseUnits BaseUnitsOf(const DialogTemplate& dialog) = 0;

    // --- Framebuffer ------------------------------------------------------
    // The picture at (x, y) of a plain window's client area, alpha ignored.
    virtual bool BlitPlain(CoreWindow& window, int x, int y, const PixelView& picture) = 0;
    // Premultiplied pixels as a layered window's content and shape, at the
    // record's rectangle. Outside dirty the picture equals the one blitted
    // before; a driver that kept none of this size takes all of it.
    virtual bool BlitLayered(CoreWindow& window, const PixelView& premultiplied,
                             const RECT& dirty) = 0;

    // --- Events -----------------------------------------------------------
    // Monotonic milliseconds, the clock of due times.
    virtual std::uint64_t MonotonicMs() = 0;
    // Handles the native events that wait, without waiting for more.
    virtual void PollEvents() = 0;
    // Handles native events, waiting for one until dueMs at the latest
    // (nullopt: until one comes). A due time already passed only polls.
    virtual void WaitEvents(std::optional<std::uint64_t> dueMs) = 0;

    // --- Modal runs: show the native thing, run `run`, report the answer -
    // The chosen id, 0 when dismissed.
    virtual UINT RunMenu(const std::vector<MenuItem>& items, POINT screen, HWND owner,
                         ModalRun& run) = 0;
    // IDOK, IDCANCEL, IDYES or IDNO.
    virtual int RunMessageBox(HWND owner, std::u16string_view text, std::u16string_view caption,
                              UINT type, ModalRun& run) = 0;
    // Shows the dialog built by CreateNativeDialog; returns once it ended
    // or the run was abandoned.
    virtual void RunDialog(CoreWindow& dialog, ModalRun& run) = 0;
    // The dialog's run is over (result decided); its records go next.
    virtual void DialogEnded(const CoreWindow& dialog, const DialogRun& run) = 0;
    virtual std::optional<std::u16string> RunOpenFile(HWND owner, const OpenFileRequest& request,
                                                      ModalRun& run) = 0;
    // Moves the window with the pointer until the button is released; the
    // record's rectangle is read again afterwards.
    virtual void RunSystemMove(CoreWindow& window, ModalRun& run) = 0;

    // --- Tray ---------------------------------------------------------------
    // Activations are posted as callbackMessage with the mouse message in lParam.
    virtual bool AddTrayIcon(HWND window, UINT callbackMessage, int iconId,
                             std::u16string_view tip) = 0;
    virtual bool RemoveTrayIcon(HWND window) = 0;

    // --- Time, input state and screen -------------------------------------
    virtual DWORD TimeGetTime() = 0; // wrapping 32-bit milliseconds
    virtual void Sleep(DWORD milliseconds) = 0;
    virtual LocalTime GetLocalTime() = 0;
    virtual bool IsKeyDown(int virtualKey) = 0;
    virtual POINT GetCursorPos() = 0;
    virtual bool ClipCursor(const RECT* rect) = 0;
    virtual int GetSystemMetrics(int index) = 0;
    virtual DisplayMode GetDisplayMode() = 0;

    // --- Single instance and the close-request channel ---------------------
    virtual bool AcquireInstanceLock(std::u16string_view name) = 0;
    // Bounded: a peer that does not answer soon counts as none.
    virtual bool RequestClose(std::u16string_view className, std::u16string_view title) = 0;
    // Requests for the window are posted to it as WM_CLOSE.
    virtual bool ListenForCloseRequests(HWND window, std::u16string_view className,
                                        std::u16string_view title) = 0;

    // --- Paths --------------------------------------------------------------
    virtual std::u16string ExecutablePath() = 0;
    virtual std::u16string DataHome() = 0;
    virtual std::u16string ConfigHome() = 0;
    virtual std::u16string RuntimeDir() = 0;

    // --- Audio --------------------------------------------------------------
    virtual AudioDevice& Audio() = 0;
};
