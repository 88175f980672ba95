// Popup menus, message boxes and the open-file dialog as modal runs; the
// pointer's confinement, tray icons, the single-instance lock and close
// requests, which the driver provides natively.
#include "core_modal.h"

namespace {

// What a box closed without a choice answers: Escape's button.
int DismissedAnswer(UINT type) {
    // Only the button-set bits decide the answer; any other set, such as MB_OK, answers IDOK.
    switch (type & kMessageBoxButtonMask) {
    case MB_OKCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

// The modal run's scope closes before the choice is logged. An abandoned run yields 0 even if the
// driver returned an item. A nonzero choice is both returned and posted to the owner as
// WM_COMMAND.
UINT CorePlatform::TrackPopupMenu(const std::vector<MenuItem>& items, POINT screen, HWND owner) {
    UINT chosen = 0;
    {
        Modal run(*this, {owner});
        chosen = driver_.RunMenu(items, screen, owner, run);
        if (run.WasAbandoned()) {
            chosen = 0;
        }
    }
    Log("TrackPopupMenu", screen.x, screen.y, chosen);
    if (chosen != 0) {
        PostMessage(owner, WM_COMMAND, chosen, 0);
    }
    return chosen;
}

int CorePlatform::MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption,
                             UINT type) {
    // An abandoned box answers as if dismissed; for example, MB_YESNO gives IDNO.
    Modal run(*this, {owner});
    int answer = driver_.RunMessageBox(owner, text, caption, type, run);
    if (run.WasAbandoned()) {
        answer = DismissedAnswer(type);
    }
    Log("MessageBox", caption, text, Hex{type}, answer);
    return answer;
}

bool CorePlatform::GetOpenFileName(HWND owner, const OpenFileRequest& request,
                                   std::u16string* chosenPath) {
    Modal run(*this, {owner});
    // An abandoned run discards any path. The call then answers false and leaves chosenPath
    // untouched.
    std::optional<std::u16string> answer = driver_.RunOpenFile(owner, request, run);
    if (run.WasAbandoned()) {
        answer.reset();
    }
    Log("GetOpenFileName", request.title, answer ? *answer : u"");
    if (!answer) {
        return false;
    }
    *chosenPath = *answer;
    return true;
}

bool CorePlatform::ClipCursor(const RECT* rect) {
    // A null rectangle is logged as "none" and passed to the driver as it is.
    if (rect == nullptr) {
        Log("ClipCursor", "none");
    } else {
        Log("ClipCursor", rect->left, rect->top, rect->right, rect->bottom);
    }
    return driver_.ClipCursor(rect);
}

bool CorePlatform::AddTrayIcon(HWND window, UINT callbackMessage, int iconId,
                               std::u16string_view tip) {
    // The call is logged even when the window is unknown; an unknown window answers false without
    // asking the driver.
    Log("AddTrayIcon", iconId, tip);
    return Find(window) != nullptr && driver_.AddTrayIcon(window, callbackMessage, iconId, tip);
}

bool CorePlatform::RemoveTrayIcon(HWND window) {
    Log("RemoveTrayIcon");
    // The window is not checked against the core's records before the driver is asked.
    return driver_.RemoveTrayIcon(window);
}

bool CorePlatform::AcquireInstanceLock(std::u16string_view name) {
    bool taken = driver_.AcquireInstanceLock(name);
    Log("AcquireInstanceLock", name, taken);
    return taken;
}

bool CorePlatform::RequestClose(std::u16string_view className, std::u16string_view title) {
    Log("RequestClose", className, title);
    return driver_.RequestClose(className, title);
}

bool CorePlatform::ListenForCloseRequests(HWND window, std::u16string_view className,
                                          std::u16string_view title) {
    // An unknown window answers false without asking the driver; nothing is logged either way.
    return Find(window) != nullptr && driver_.ListenForCloseRequests(window, className, title);
}
