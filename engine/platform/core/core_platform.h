// The window-system core: the seam's Win32 semantics written once, over a
// driver that produces the native effects (platform_driver.h).
//   core_windows.cpp   window classes and records, geometry, styles, z-order
//   core_messages.cpp  the queue with timed posts, send/post/peek/dispatch,
//                      default handling, paint, modal runs, process life
//   core_dialogs.cpp   dialog runs, control state and the user's actions
//   core_services.cpp  menus, boxes, tray, instances, time, screen, paths
#pragma once

#include "core_call_log.h"
#include "core_window.h"
#include "platform_driver.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CorePlatform : public Platform, public CoreEvents {
public:
    // Over a driver that lives as long as the core (the headless backend
    // is both), or one the core owns.
    explicit CorePlatform(PlatformDriver& driver);
    explicit CorePlatform(std::unique_ptr<PlatformDriver> driver);
    ~CorePlatform() override;
    const char* Name() const override { return driver_.DriverName(); }

    // Platform: windows.
    ATOM RegisterClass(const WindowClassInfo& info) override;
    HWND CreateWindow(DWORD exStyle, std::u16string_view className, std::u16string_view title,
                      DWORD style, int x, int y, int width, int height, HWND parent) override;
    bool DestroyWindow(HWND window) override;
    bool IsWindow(HWND window) override;
    bool ShowWindow(HWND window, int command) override;
    bool UpdateWindow(HWND window) override;
    bool InvalidateRect(HWND window, const RECT* rect, bool erase) override;
    bool MoveWindow(HWND window, int x, int y, int width, int height, bool repaint) override;
    bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                      UINT flags) override;
    LONG_PTR GetWindowLongPtr(HWND window, int index) override;
    LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) override;
    bool SetWindowText(HWND window, std::u16string_view text) override;
    std::u16string GetWindowText(HWND window) override;
    bool GetWindowRect(HWND window, RECT* rect) override;
    bool GetClientRect(HWND window, RECT* rect) override;
    bool ClientToScreen(HWND window, POINT* point) override;
    bool ScreenToClient(HWND window, POINT* point) override;

    // Platform: message queue.
    bool PeekMessage(MSG* message, UINT removeFlags) override;
    void TranslateMessage(const MSG& message) override;
    LRESULT DispatchMessage(const MSG& message) override;
    bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostQuitMessage(int exitCode) override;
    LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void WaitIdle(DWORD frameDueTime) override;

    // Platform: time, input state, screen.
    DWORD TimeGetTime() override { return driver_.TimeGetTime(); }
    void Sleep(DWORD milliseconds) override;
    LocalTime GetLocalTime() override { return driver_.GetLocalTime(); }
    bool IsKeyDown(int virtualKey) override { return driver_.IsKeyDown(virtualKey); }
    POINT GetCursorPos() override { return driver_.GetCursorPos(); }
    bool ClipCursor(const RECT* rect) override;
    int GetSystemMetrics(int index) override { return driver_.GetSystemMetrics(index); }
    DisplayMode GetDisplayMode() override { return driver_.GetDisplayMode(); }

    // Platform: painting.
    HDC BeginPaint(HWND window) override;
    void EndPaint(HWND window, HDC dc) override;
    bool PresentPlain(HDC dc, int x, int y, const PixelView& picture) override;
    bool PresentLayered(HWND window, POINT topLeft, const PixelView& premultiplied,
                        const RECT* dirty) override;

    // Platform: modal runs.
    UINT TrackPopupMenu(const std::vector<MenuItem>& items, POINT screen, HWND owner) override;
    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption,
                   UINT type) override;
    std::intptr_t DialogBox(const DialogTemplate& dialog, HWND owner, DLGPROC procedure,
                            LPARAM initParam) override;
    bool GetOpenFileName(HWND owner, const OpenFileRequest& request,
                         std::u16string* chosenPath) override;

    // Platform: dialog controls.
    bool EndDialog(HWND dialog, std::intptr_t result) override;
    HWND GetDlgItem(HWND dialog, int controlId) override;
    bool EnableWindow(HWND window, bool enable) override;
    bool IsWindowEnabled(HWND window) override;
    bool SetFocus(HWND window) override;
    bool CheckDlgButton(HWND dialog, int controlId, UINT state) override;
    UINT IsDlgButtonChecked(HWND dialog, int controlId) override;
    int AddListEntry(HWND dialog, int controlId, std::u16string_view text) override;
    bool SetListSelection(HWND dialog, int controlId, int index) override;
    int GetListSelection(HWND dialog, int controlId) override;

    // Platform: tray, instances, paths, audio.
    bool AddTrayIcon(HWND window, UINT callbackMessage, int iconId,
                     std::u16string_view tip) override;
    bool RemoveTrayIcon(HWND window) override;
    bool AcquireInstanceLock(std::u16string_view name) override;
    bool RequestClose(std::u16string_view className, std::u16string_view title) override;
    bool ListenForCloseRequests(HWND window, std::u16string_view className,
                                std::u16string_view title) override;
    std::u16string ExecutablePath() override { return driver_.ExecutablePath(); }
    std::u16string DataHome() override { return driver_.DataHome(); }
    std::u16string ConfigHome() override { return driver_.ConfigHome(); }
    std::u16string RuntimeDir() override { return driver_.RuntimeDir(); }
    AudioDevice& Audio() override { return driver_.Audio(); }

    // CoreEvents: what the driver reports.
    const CoreWindow* Find(HWND window) const override;
    bool DialogRunning(HWND dialog) const override;
    void QueueInput(const MSG& message) override { queue_.push_back(message); }
    bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        return PostMessage(window, message, wParam, lParam);
    }
    void Quit(int exitCode) override { PostQuitMessage(exitCode); }
    void ApplicationActivated(bool active) override;
    bool QueryEndSession() override;
    void NativeWindowLost(HWND window) override;
    void DisplayLost() override;
    void UserTyped(HWND control, std::u16string_view text) override;
    void UserClicked(HWND control) override;
    void UserChose(HWND control, int index) override;
    void UserStepped(HWND spin, int step) override;
    void UserCancelled(HWND dialog) override;

    // --- Inspection, for tests and tools ------------------------------------
    const CoreWindow* Window(HWND window) const { return Find(window); }
    // Visible and hidden top-level windows, topmost first.
    const std::vector<HWND>& ZOrder() const { return zOrder_; }
    const DialogRun* RunningDialog(HWND dialog) const;
    // Queues a message that becomes visible once the driver's monotonic
    // clock reaches atMs; equal times keep the order they were posted in.
    void PostAt(std::uint64_t atMs, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Where the seam's operations are written as they happen (nullptr: nowhere).
    void SetCallLog(std::vector<std::string>* log) { callLog_ = log; }

private:
    class Modal;
    struct TimedPost {
        std::uint64_t atMs;
        MSG message;
    };

    template <typename... Args> void Log(std::string_view operation, const Args&... args) {
        if (callLog_ != nullptr) {
            callLog_->push_back(FormatCall(operation, args...));
        }
    }
    CoreWindow* Record(HWND window);
    CoreWindow& NewRecord(std::u16string className, std::u16string title, DWORD style, RECT rect);
    void Forget(HWND window);
    void Raise(CoreWindow& record);
    LRESULT Call(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The client area's top-left corner on the screen.
    POINT ClientOrigin(CoreWindow& record);
    // ClientToScreen (direction 1) and ScreenToClient (-1).
    bool ShiftByClientOrigin(HWND window, POINT* point, int direction);
    void ReleaseDueMessages();
    std::optional<std::uint64_t> NextTimedPost() const;
    // One posted message (or WM_PAINT for an invalid window) without WM_QUIT.
    bool TakeMessage(MSG* message, bool remove);
    // What a modal run dispatches between its waits.
    void PumpModal();
    CoreWindow* FindControl(HWND dialog, int controlId);
    void SetControlText(CoreWindow& control, std::u16string_view text);
    void NotifyDialog(const CoreWindow& control, WORD code);
    bool Reachable(const CoreWindow* control, const char* action);

    std::unique_ptr<PlatformDriver> ownedDriver_;
    PlatformDriver& driver_;
    std::map<std::u16string, WindowClassInfo> classes_;
    std::map<HWND, CoreWindow> windows_;
    std::map<HWND, DialogRun> dialogs_;
    std::vector<HWND> zOrder_;
    std::uintptr_t nextHandle_ = kFirstWindowHandle;
    std::deque<MSG> queue_;
    std::vector<TimedPost> timed_;
    std::optional<int> quitCode_;
    // The idle wait has just handed the native events over, so the
    // PeekMessage right after it need not ask the driver again.
    bool nativeEventsTaken_ = false;
    bool lost_ = false; // the display went away: nothing native can answer
    std::vector<std::string>* callLog_ = nullptr;
};
