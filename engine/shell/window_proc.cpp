// The routing table of the main window's messages to the hooks. Mouse and
// key input is offered to the control manager first.
#include "app_base.h"

#include <type_traits>

namespace {

// Input goes to the control manager first; the program's hook sees only
// what the manager does not take.
template <typename... Args>
void OfferToManagerFirst(CAppBase& app, CControlManager* manager,
                         int (CControlManager::*offer)(Args...), void (CAppBase::*hook)(Args...),
                         std::type_identity_t<Args>... args) {
    // A nonzero return from the manager means it took the input, and the program's hook is
    // skipped.
    if (manager == nullptr || (manager->*offer)(args...) == 0) {
        (app.*hook)(args...);
    }
}

} // namespace

LRESULT CAppBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Platform& sys = Sys();
    // The signed halves keep coordinates left of or above the client area negative. They are
    // decoded for every message but only the mouse cases use them.
    const int x = SignedLoWord(lParam);
    const int y = SignedHiWord(lParam);
    switch (message) {
    case WM_DESTROY:
        // Ending the message loop rests on this: PeekMessage hands out WM_QUIT once nothing else
        // is queued.
        sys.PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE: {
        HWND other = reinterpret_cast<HWND>(lParam);
        WORD state = LoWord(wParam);
        // lParam names the window on the other side of the change. The cursor is confined only
        // when this window itself becomes active, not on WA_INACTIVE.
        if (clipCursor != 0 && (other == nullptr || other == hWnd) &&
            (state == WA_ACTIVE || state == WA_CLICKACTIVE)) {
            ConfineCursor();
        }
        OnActivate(wParam, lParam);
        return 0;
    }
    case WM_PAINT: {
        // BeginPaint and EndPaint bracket the hook, so the window counts as valid again once
        // painting ends.
        HDC dc = sys.BeginPaint(window);
        OnPaint(dc);
        sys.EndPaint(window, dc);
        return 0;
    }
    case WM_CLOSE:
        // A zero from OnClose cancels the close. Otherwise the tray icon goes first, and then
        // DefWindowProc destroys the window, whose WM_DESTROY ends the loop.
        if (OnClose() == 0) {
            return 0;
        }
        RemoveTrayIcon();
        return sys.DefWindowProc(window, message, wParam, lParam);
    case WM_QUERYENDSESSION:
        // The icon is removed here as well as on WM_CLOSE. The hook's return value is the answer
        // to the session end.
        RemoveTrayIcon();
        return OnQueryEndSession();
    case WM_ACTIVATEAPP:
        OnActivateApp(static_cast<int>(wParam));
        return 0;
    case WM_COPYDATA:
        OnCopyData(wParam, lParam);
        return 0;
    case WM_CONTEXTMENU:
        // lParam -1: opened from the keyboard, so at the pointer.
        if (static_cast<std::int32_t>(lParam) == -1) {
            POINT cursor = sys.GetCursorPos();
            OnContextMenu(cursor.x, cursor.y);
        } else {
            OnContextMenu(x, y);
        }
        return 0;
    case WM_KEYDOWN:
        OfferToManagerFirst(*this, controlManager, &CControlManager::OnKeyDown,
                            &CAppBase::OnKeyDown, static_cast<int>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Enter flips the wanted mode and switches. Every other system key gets the default
        // handling.
        if (wParam == VK_RETURN && fullscreenSwitchDisabled == 0) {
            fullscreenWanted = fullscreenWanted == 0 ? 1 : 0;
            SwitchFullscreen(fullscreenWanted != 0);
            return 0;
        }
        return sys.DefWindowProc(window, message, wParam, lParam);
    case WM_COMMAND:
        // A zero from OnCommand means the program did not handle the command.
        if (OnCommand(wParam, lParam) != 0) {
            return 0;
        }
        return sys.DefWindowProc(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
        // The whole wParam is compared: codes with low bits set are not these.
        if (wParam == SC_SCREENSAVE && OnScreenSave() != 0) {
            // Returning 1 skips the default handling, which would start the screen saver or turn
            // SC_CLOSE into WM_CLOSE.
            return 1;
        }
        if (wParam == SC_CLOSE && OnSysClose() != 0) {
            return 1;
        }
        return sys.DefWindowProc(window, message, wParam, lParam);
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_MOUSEMOVE:
        OfferToManagerFirst(*this, controlManager, &CControlManager::OnMouseMove,
                            &CAppBase::OnMouseMove, x, y);
        return 0;
    case WM_LBUTTONDOWN:
        OfferToManagerFirst(*this, controlManager, &CControlManager::OnLButtonDown,
                            &CAppBase::OnLButtonDown, x, y);
        return 0;
    case WM_LBUTTONUP:
        OfferToManagerFirst(*this, controlManager, &CControlManager::OnLButtonUp,
                            &CAppBase::OnLButtonUp, x, y);
        return 0;
    case WM_LBUTTONDBLCLK:
        // A double click the manager does not take is offered as a press.
        if (controlManager != nullptr && (controlManager->OnLButtonDblClk(x, y) != 0 ||
                                          controlManager->OnLButtonDown(x, y) != 0)) {
            return 0;
        }
        OnLButtonDblClk(x, y);
        return 0;
    case WM_RBUTTONDOWN:
        // Right presses are not offered to the control manager.
        OnRButtonDown(x, y);
        return 0;
    case WM_RBUTTONUP:
        // A zero return lets DefWindowProc turn the release into WM_CONTEXTMENU.
        if (OnRButtonUp(x, y) != 0) {
            return 0;
        }
        return sys.DefWindowProc(window, message, wParam, lParam);
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(x, y);
        return 0;
    case WM_MOUSEWHEEL: {
        // Example: wParam 0xFF880008 gives delta -120 (one notch toward the user) from the signed
        // high word, and key state 8 from the low byte.
        int delta = static_cast<std::int16_t>(HiWord(wParam));
        int keyState = static_cast<int>(wParam & 0xFF);
        OfferToManagerFirst(*this, controlManager, &CControlManager::OnMouseWheel,
                            &CAppBase::OnMouseWheel, delta, keyState);
        return 0;
    }
    case WM_DROPFILES:
        OnDropFiles(wParam);
        return 0;
    case WM_TRAYNOTIFY:
        OnTrayNotify(wParam, lParam);
        return 0;
    default:
        // Messages in the program's reserved range return whatever OnUserMessage answers.
        if (message >= kUserMessageFirst && message <= kUserMessageLast) {
            return OnUserMessage(window, message, wParam, lParam);
        }
        return sys.DefWindowProc(window, message, wParam, lParam);
    }
}
