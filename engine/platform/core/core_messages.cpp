// The message queue with timed posts, sending and dispatching, the system's
// default handling, paint, modal runs and the end of the process when the
// native side goes away.
#include "core_modal.h"

#include <algorithm>

namespace {

// The device context BeginPaint hands out is the window handle itself, reinterpreted; WindowOf
// reverses it, so PresentPlain finds the window record from the HDC alone.
HDC DcOf(HWND window) {
    return reinterpret_cast<HDC>(window);
}
HWND WindowOf(HDC dc) {
    return reinterpret_cast<HWND>(dc);
}

// Both present paths refuse a picture without pixels or with a zero or negative side before the
// driver sees it.
bool IsUsable(const PixelView& picture) {
    return picture.bits != nullptr && picture.width > 0 && picture.height > 0;
}

} // namespace

// Routing order: an unknown handle answers 0; a window with a running dialog gets the dialog's
// procedure even if it also has a window procedure; otherwise its window procedure is used, or
// DefWindowProc when none is set.
LRESULT CorePlatform::Call(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const CoreWindow* record = Find(window);
    if (record == nullptr) {
        return 0;
    }
    if (auto run = dialogs_.find(window); run != dialogs_.end()) {
        return run->second.procedure(window, message, wParam, lParam);
    }
    if (record->windowProc == nullptr) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    return record->windowProc(window, message, wParam, lParam);
}

void CorePlatform::PostAt(std::uint64_t atMs, HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    timed_.push_back(TimedPost{atMs, MSG{window, message, wParam, lParam}});
}

// The stable sort keeps posts with equal times in posting order. Every post due at or before now
// then moves to the back of queue_ in time order. Example: posts at 30, 10 and a second 10, with
// now = 20, queue the two at 10 in the order they were posted, and 30 stays.
void CorePlatform::ReleaseDueMessages() {
    if (timed_.empty()) {
        return;
    }
    std::stable_sort(timed_.begin(), timed_.end(),
                     [](const TimedPost& a, const TimedPost& b) { return a.atMs < b.atMs; });
    std::uint64_t now = driver_.MonotonicMs();
    auto due = std::find_if(timed_.begin(), timed_.end(),
                            [now](const TimedPost& post) { return post.atMs > now; });
    for (auto it = timed_.begin(); it != due; ++it) {
        queue_.push_back(it->message);
    }
    timed_.erase(timed_.begin(), due);
}

// The earliest due time, used as the latest wake time for waits; nothing when no timed post waits.
std::optional<std::uint64_t> CorePlatform::NextTimedPost() const {
    if (timed_.empty()) {
        return std::nullopt;
    }
    return std::min_element(timed_.begin(), timed_.end(),
                            [](const TimedPost& a, const TimedPost& b) { return a.atMs < b.atMs; })
        ->atMs;
}

// Due timed posts are released first, so they are queued behind what is already waiting. Without
// remove, the message stays at the front for the next call.
bool CorePlatform::TakeMessage(MSG* message, bool remove) {
    ReleaseDueMessages();
    if (queue_.empty()) {
        return false;
    }
    *message = queue_.front();
    if (remove) {
        queue_.pop_front();
    }
    return true;
}

bool CorePlatform::PeekMessage(MSG* message, UINT removeFlags) {
    bool remove = (removeFlags & PM_REMOVE) != 0;
    // The driver is polled only when nothing is queued and WaitIdle did not just collect the
    // native events. The flag is cleared on every call, so only the first peek after a wait skips
    // the poll.
    if (queue_.empty() && !nativeEventsTaken_) {
        driver_.PollEvents();
    }
    nativeEventsTaken_ = false;
    if (TakeMessage(message, remove)) {
        return true;
    }
    // WM_QUIT once nothing is posted; WM_PAINT for an invalid window once
    // nothing else waits. Layered windows are never painted.
    if (quitCode_) {
        *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(*quitCode_), 0};
        // A peek without PM_REMOVE leaves the quit code set, so the next call reports WM_QUIT
        // again. WM_QUIT only comes once the queue is empty, and it comes ahead of any paint.
        if (remove) {
            quitCode_.reset();
        }
        return true;
    }
    // The paint message goes to the first invalid, visible, non-layered window in zOrder_, and it
    // is never removed. It keeps coming until BeginPaint or DefWindowProc's WM_PAINT clears the
    // window's invalid flag.
    for (HWND handle : zOrder_) {
        const CoreWindow& record = windows_.at(handle);
        if (record.invalid && record.visible && !record.IsLayered()) {
            *message = MSG{handle, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

// Unlike PeekMessage, this neither polls the driver nor delivers WM_QUIT; the modal run waits
// between passes and checks quitCode_ itself.
void CorePlatform::PumpModal() {
    ReleaseDueMessages();
    // Only what waits now: a procedure that posts again is served next pass.
    std::size_t waiting = queue_.size();
    MSG message;
    for (std::size_t i = 0; i < waiting && TakeMessage(&message, true); ++i) {
        Call(message.hwnd, message.message, message.wParam, message.lParam);
    }
    // Handles are collected before any WM_PAINT is sent, because a paint handler that creates,
    // destroys or raises windows would change zOrder_ during the walk. Each invalid window gets
    // one WM_PAINT per pass.
    std::vector<HWND> invalid;
    for (HWND handle : zOrder_) {
        const CoreWindow& record = windows_.at(handle);
        if (record.invalid && record.visible && !record.IsLayered()) {
            invalid.push_back(handle);
        }
    }
    for (HWND handle : invalid) {
        Call(handle, WM_PAINT, 0, 0);
    }
}

void CorePlatform::TranslateMessage(const MSG& /*message*/) {
    // Character messages are not used by the engine.
}

LRESULT CorePlatform::DispatchMessage(const MSG& message) {
    return Call(message.hwnd, message.message, message.wParam, message.lParam);
}

// A null window is accepted and queued. An unknown handle queues nothing and answers false.
bool CorePlatform::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && Find(window) == nullptr) {
        return false;
    }
    queue_.push_back(MSG{window, message, wParam, lParam});
    return true;
}

// Runs the procedure at once, bypassing the queue and ahead of anything posted.
LRESULT CorePlatform::SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Call(window, message, wParam, lParam);
}

// A later call replaces the code. Setting it during a modal run abandons that run, but not one
// started while a code was already set.
void CorePlatform::PostQuitMessage(int exitCode) {
    Log("PostQuitMessage", exitCode);
    quitCode_ = exitCode;
}

LRESULT CorePlatform::DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    // lParam carries client coordinates as signed 16-bit halves. They are turned into screen
    // coordinates and sent as WM_CONTEXTMENU, with the window in wParam. Example: a client origin
    // at screen (108, 131) turns (5, 7) into (113, 138).
    case WM_RBUTTONUP: {
        POINT screen{SignedLoWord(lParam), SignedHiWord(lParam)};
        ClientToScreen(window, &screen);
        SendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                    MakeLParam(screen.x, screen.y));
        return 0;
    }
    case WM_SYSCOMMAND:
        // The mask drops the low four bits, so SC_CLOSE with any of those bits set still closes.
        if ((wParam & kSystemCommandMask) == SC_CLOSE) {
            SendMessage(window, WM_CLOSE, 0, 0);
        }
        return 0;
    // A drag on the caption runs as a modal run tied to the window. The call returns only when the
    // driver's move ends or the run is abandoned.
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
            Modal run(*this, {window});
            driver_.RunSystemMove(*record, run);
        }
        return 0;
    // Clearing the flag stops PeekMessage from reporting this window. A procedure that neither
    // calls BeginPaint nor passes WM_PAINT here keeps receiving it.
    case WM_PAINT:
        record->invalid = false;
        return 0;
    // By default the window lets the session end.
    case WM_QUERYENDSESSION:
        return 1;
    default:
        return 0;
    }
}

// Waits until the frame is due, or not at all when messages are queued, and never past the
// earliest timed post. Example: TimeGetTime 1000 with frameDueTime 1016 waits until now + 16; a
// post due at now + 5 shortens that to now + 5. A frameDueTime of 990 gives -10, which is clamped
// to 0.
void CorePlatform::WaitIdle(DWORD frameDueTime) {
    std::uint64_t now = driver_.MonotonicMs();
    // Signed difference: a due time just passed is negative, also across
    // the counter's wrap.
    auto remaining = static_cast<std::int32_t>(frameDueTime - driver_.TimeGetTime());
    std::uint64_t due = queue_.empty() ? now + std::max(remaining, 0) : now;
    if (std::optional<std::uint64_t> posted = NextTimedPost()) {
        due = std::min(due, *posted);
    }
    driver_.WaitEvents(due);
    nativeEventsTaken_ = true;
}

void CorePlatform::Sleep(DWORD milliseconds) {
    Log("Sleep", milliseconds);
    driver_.Sleep(milliseconds);
}

// The flag is cleared before painting, so an InvalidateRect made while painting marks the window
// again.
HDC CorePlatform::BeginPaint(HWND window) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return nullptr;
    }
    record->invalid = false;
    return DcOf(window);
}

// Nothing is released, as the DC is only the window handle.
void CorePlatform::EndPaint(HWND /*window*/, HDC /*dc*/) {}

bool CorePlatform::PresentPlain(HDC dc, int x, int y, const PixelView& picture) {
    CoreWindow* record = Record(WindowOf(dc));
    // A layered window shows only what PresentLayered gave it, as painting
    // cannot reach such a window on the original platform either.
    if (record == nullptr || !IsUsable(picture) || record->IsLayered()) {
        return false;
    }
    return driver_.BlitPlain(*record, x, y, picture);
}

bool CorePlatform::PresentLayered(HWND window, POINT topLeft, const PixelView& premultiplied,
                                  const RECT* dirty) {
    CoreWindow* record = Record(window);
    if (record == nullptr || !IsUsable(premultiplied)) {
        return false;
    }
    // The driver takes all of a picture whose size differs from the last.
    const RECT whole{0, 0, premultiplied.width, premultiplied.height};
    RECT changed = dirty != nullptr ? dirty->Intersected(whole) : whole;
    // The window's rectangle follows the picture. Example: a 200 by 100 picture at (50, 60) makes
    // rect (50, 60, 250, 160).
    record->rect = RECT{topLeft.x, topLeft.y, topLeft.x + premultiplied.width,
                        topLeft.y + premultiplied.height};
    return driver_.BlitLayered(*record, premultiplied, changed);
}

void CorePlatform::ApplicationActivated(bool active) {
    for (const auto& [handle, record] : windows_) {
        if (!record.IsControl() && !dialogs_.contains(handle)) {
            // Queued rather than sent, to every window that is neither a control nor a running
            // dialog; wParam is 1 or 0.
            QueueInput(MSG{handle, WM_ACTIVATEAPP, active ? WPARAM{1} : WPARAM{0}, 0});
        }
    }
}

bool CorePlatform::QueryEndSession() {
    // Handles are gathered first, so a handler that destroys windows cannot disturb the walk over
    // windows_.
    std::vector<HWND> topLevel;
    for (const auto& [handle, record] : windows_) {
        if (!record.IsControl() && !dialogs_.contains(handle)) {
            topLevel.push_back(handle);
        }
    }
    bool allowed = true;
    for (HWND handle : topLevel) {
        // The send is evaluated before `allowed`, so every window is asked even after one refuses.
        allowed = SendMessage(handle, WM_QUERYENDSESSION, 0, 0) != 0 && allowed;
    }
    return allowed;
}

void CorePlatform::NativeWindowLost(HWND window) {
    const CoreWindow* record = Find(window);
    if (record == nullptr) {
        return;
    }
    Log("NativeWindowLost");
    // A lost dialog is cancelled; a lost program window is closed, so the
    // program ends as it does on a close and releases what it holds.
    HWND target = record->IsControl() ? record->dialog : window;
    if (dialogs_.contains(target)) {
        UserCancelled(target);
        return;
    }
    // Posted, not sent, so the close runs later from the program's own loop.
    PostMessage(target, WM_CLOSE, 0, 0);
}

void CorePlatform::DisplayLost() {
    Log("DisplayLost");
    // Makes every modal run abandon. Each top-level window without an owner that is not a running
    // dialog gets WM_CLOSE, queued directly without PostMessage's check.
    lost_ = true;
    for (const auto& [handle, record] : windows_) {
        if (!record.IsControl() && record.owner == nullptr && !dialogs_.contains(handle)) {
            queue_.push_back(MSG{handle, WM_CLOSE, 0, 0});
        }
    }
}
