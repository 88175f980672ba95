// The headless driver: a deterministic, in-memory system for tests and the
// snapshot tool. Time is virtual (an idle pass advances it by one step),
// native windows are nothing but the core's records, menus, message boxes,
// dialogs and system moves answer from scripts, and everything shown is
// recorded: a call log, the message boxes and menus, dialogs as they ended,
// and presented frames.
//   headless_windows.cpp   window hooks, presentation and the system move
//   headless_modal.cpp     menus, boxes, dialogs and the open-file dialog
//   headless_clock.cpp     the virtual clock and the idle step
//   headless_services.cpp  screen, input state, tray, instances, paths
#pragma once

#include "headless_audio.h"
#include "platform/core/core_call_log.h"
#include "platform/core/platform_driver.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CorePlatform;
class HeadlessDialogSession;

class HeadlessDriver : public PlatformDriver {
public:
    struct ShownMessageBox {
        std::u16string text;
        std::u16string caption;
        UINT type = 0;
        int answer = 0;
    };
    struct ShownMenu {
        std::vector<MenuItem> items;
        POINT at;
        UINT chosen = 0;
    };
    struct PresentedFrame {
        HWND window = nullptr;
        bool layered = false;
        POINT at; // client offset (plain) or screen corner (layered)
        int width = 0;
        int height = 0;
        // Rows bottom-up: what the window shows, which for a layered window
        // is the last picture outside the present's dirty area.
        std::vector<std::uint32_t> pixels;
        RECT dirty{}; // layered: the part taken from this present
        std::uint32_t PixelAt(int x, int y) const { return pixels[(height - 1 - y) * width + x]; }
    };
    // A control's state when its dialog ended.
    struct ControlSnapshot {
        std::u16string text;
        bool enabled = true;
        bool visible = true;
        UINT checked = BST_UNCHECKED;
        std::vector<std::u16string> entries;
        int selection = CB_ERR;
    };
    struct ShownDialog {
        int templateId = 0;
        std::intptr_t result = 0;
        std::map<int, ControlSnapshot> controls;
    };
    // A scripted user acting on a running dialog through the session.
    using DialogScript = std::function<void(HeadlessDialogSession&)>;
    struct TrayIcon {
        UINT callbackMessage = 0;
        int iconId = 0;
        std::u16string tip;
    };

    HeadlessDriver();
    ~HeadlessDriver() override;

    // --- Scripting: the virtual clock ------------------------------------
    // Virtual milliseconds since the backend was created.
    std::uint64_t Elapsed() const { return elapsed_; }
    // Makes TimeGetTime return value now (the counter then runs on from it).
    void SetTickCount(DWORD value);
    // How far one idle pass moves the clock (1 ms unless a test slows it).
    void SetIdleStep(DWORD milliseconds) { idleStep_ = milliseconds; }
    void Advance(DWORD milliseconds);
    // The wall clock now; it runs on with the virtual clock.
    void SetLocalTime(const LocalTime& time);
    // When the virtual clock reaches this many milliseconds, WM_QUIT with
    // exit code -1 is posted, so a test whose program never ends still does.
    void SetRunLimit(std::uint64_t elapsedMs) {
        runLimit_ = elapsedMs;
        runLimitHit_ = false;
    }

    // --- Scripting: screen and input -------------------------------------
    void SetScreen(int width, int height, int workWidth, int workHeight);
    void SetRefreshRate(int hertz) { refreshRate_ = hertz; }
    void SetCursorPos(POINT screen) { cursor_ = screen; }
    void SetKeyDown(int virtualKey, bool down);

    // --- Scripting: answers ------------------------------------------------
    // How long, in virtual time, the scripted user keeps every menu, box,
    // dialog, open-file dialog and system move open before answering;
    // posted messages are dispatched meanwhile. 0 unless a test sets it.
    void SetModalHold(DWORD milliseconds) { modalHold_ = milliseconds; }
    // Unscripted boxes answer with their first button; menus are dismissed.
    void QueueMessageBoxAnswer(int answer) { boxAnswers_.push_back(answer); }
    void QueueMenuChoice(UINT id) { menuChoices_.push_back(id); }
    // The next system move ends with the window moved by (dx, dy); an
    // unscripted one ends where it started.
    void QueueSystemMove(int dx, int dy) { moves_.push_back({dx, dy}); }
    // Dialogs run the queued scripts in order; a dialog with no script, or
    // whose script leaves it open, is closed as by its close box.
    void QueueDialogScript(DialogScript script) { dialogScripts_.push_back(std::move(script)); }
    // The next open-file dialog picks this path; nullopt cancels it. An
    // unscripted one is cancelled.
    void QueueOpenFileAnswer(std::optional<std::u16string> path) {
        openFileAnswers_.push_back(std::move(path));
    }
    void SetTrayAvailable(bool available) { trayAvailable_ = available; }
    // As if another client destroyed the window, or the display went away.
    void LoseNativeWindow(HWND window) { core_->NativeWindowLost(window); }
    void LoseDisplay() { core_->DisplayLost(); }
    // As if another process held the lock.
    void HoldInstanceLockElsewhere(std::u16string_view name);
    void ReleaseInstanceLockElsewhere(std::u16string_view name);
    // A program of another process that answers close requests.
    void AddPeerWindow(std::u16string_view className, std::u16string_view title,
                       std::function<void()> onCloseRequest);
    // Fixes the paths; without this each backend gets its own temporary
    // folder tree, removed when it is destroyed.
    void SetPaths(std::u16string executable, std::u16string dataHome, std::u16string configHome,
                  std::u16string runtimeDir);

    // --- Records --------------------------------------------------------
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    const std::vector<ShownMessageBox>& MessageBoxes() const { return boxes_; }
    const std::vector<ShownMenu>& Menus() const { return menus_; }
    const std::vector<ShownDialog>& Dialogs() const { return dialogsShown_; }
    const std::vector<OpenFileRequest>& OpenFileRequests() const { return openFileRequests_; }
    // The most recent presented frames (older ones are dropped) and a count
    // of all of them.
    const std::deque<PresentedFrame>& Frames() const { return frames_; }
    std::size_t PresentedCount() const { return presentedCount_; }
    std::optional<TrayIcon> Tray(HWND window) const;
    std::optional<RECT> CursorClip() const { return clip_; }

    // PlatformDriver.
    const char* DriverName() const override { return "headless"; }
    void Attach(CoreEvents& core) override { core_ = &core; }
    DriverCapabilities Capabilities() override;
    void CreateNative(CoreWindow& /*window*/) override {}
    void CreateNativeDialog(CoreWindow& /*dialog*/, const DialogTemplate& /*dialogTemplate*/,
                            const std::vector<CoreWindow*>& /*controls*/) override {}
    void DestroyNative(CoreWindow& window) override;
    void ShowNative(CoreWindow& /*window*/) override {}
    void PlaceNative(CoreWindow& /*window*/) override {}
    void RestyleNative(CoreWindow& /*window*/, DWORD /*previousStyle*/) override {}
    void RetitleNative(CoreWindow& /*window*/) override {}
    void KeepAboveNative(CoreWindow& /*window*/) override {}
    void RestackNative(CoreWindow& /*window*/, bool /*toTop*/) override {}
    void EnableNative(CoreWindow& /*window*/) override {}
    void UpdateControlNative(CoreWindow& /*control*/) override {}
    void FocusNative(CoreWindow& /*window*/) override {}
    void ReadGeometry(CoreWindow& /*window*/) override {}
    DialogBaseUnits BaseUnitsOf(const DialogTemplate& dialog) override;
    bool BlitPlain(CoreWindow& window, int x, int y, const PixelView& picture) override;
    bool BlitLayered(CoreWindow& window, const PixelView& premultiplied,
                     const RECT& dirty) override;
    std::uint64_t MonotonicMs() override { return elapsed_; }
    void PollEvents() override {}
    void WaitEvents(std::optional<std::uint64_t> dueMs) override;
    UINT RunMenu(const std::vector<MenuItem>& items, POINT screen, HWND owner,
                 ModalRun& run) override;
    int RunMessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type,
                      ModalRun& run) override;
    void RunDialog(CoreWindow& dialog, ModalRun& run) override;
    void DialogEnded(const CoreWindow& dialog, const DialogRun& run) override;
    std::optional<std::u16string> RunOpenFile(HWND owner, const OpenFileRequest& request,
                                              ModalRun& run) override;
    void RunSystemMove(CoreWindow& window, ModalRun& run) override;
    bool AddTrayIcon(HWND window, UINT callbackMessage, int iconId,
                     std::u16string_view tip) override;
    bool RemoveTrayIcon(HWND window) override;
    DWORD TimeGetTime() override;
    void Sleep(DWORD milliseconds) override { elapsed_ += milliseconds; }
    LocalTime GetLocalTime() override;
    bool IsKeyDown(int virtualKey) override { return keysDown_.contains(virtualKey); }
    POINT GetCursorPos() override { return cursor_; }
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
    HeadlessAudioDevice& Audio() override { return audio_; }

protected:
    // The core the driver serves, for the scripted dialog user.
    void BindCore(CorePlatform& platform) { platform_ = &platform; }
    std::vector<std::string>& CallLog() { return calls_; }

private:
    using Names = std::pair<std::u16string, std::u16string>;

    template <typename... Args> void Note(std::string_view operation, const Args&... args) {
        calls_.push_back(FormatCall(operation, args...));
    }
    // Keeps the modal run going for the scripted hold; false when abandoned.
    bool HoldModal(ModalRun& run);
    void KeepFrame(PresentedFrame frame);
    void EnsurePaths();

    CoreEvents* core_ = nullptr;
    CorePlatform* platform_ = nullptr;

    std::uint64_t elapsed_ = 0;
    DWORD tickBase_ = 0;
    DWORD idleStep_ = 1;
    std::uint64_t runLimit_ = 10ull * 60 * 1000;
    bool runLimitHit_ = false;
    std::int64_t localBaseMs_ = 0; // wall clock at localSetAt_, ms since 1970 (local)
    std::uint64_t localSetAt_ = 0;
    bool localTimeSet_ = false;

    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    int workWidth_ = 1920;
    int workHeight_ = 1040;
    int refreshRate_ = 60;
    POINT cursor_{};
    std::set<int> keysDown_;
    std::optional<RECT> clip_;

    DWORD modalHold_ = 0;
    std::deque<int> boxAnswers_;
    std::deque<UINT> menuChoices_;
    std::deque<POINT> moves_;
    bool trayAvailable_ = true;
    std::map<HWND, TrayIcon> trays_;
    std::deque<DialogScript> dialogScripts_;
    std::vector<ShownDialog> dialogsShown_;
    std::deque<std::optional<std::u16string>> openFileAnswers_;
    std::vector<OpenFileRequest> openFileRequests_;
    std::set<std::u16string> locksHere_;
    std::set<std::u16string> locksElsewhere_;
    std::map<Names, HWND> closeListeners_;
    std::map<Names, std::function<void()>> peers_;

    std::vector<std::string> calls_;
    std::vector<ShownMessageBox> boxes_;
    std::vector<ShownMenu> menus_;
    std::deque<PresentedFrame> frames_;
    std::map<HWND, PresentedFrame> layeredShown_;
    std::size_t presentedCount_ = 0;

    std::u16string executablePath_, dataHome_, configHome_, runtimeDir_;
    std::filesystem::path ownedRoot_;
    HeadlessAudioDevice audio_;
};
