/*
 * Keeps the desktop behaviour of a borderless gadget window, driven by one DesktopProfile and the
 * shared CAppBase: start-up calls AcquireSingleInstance, CreateWindow and PlaceWindow, then
 * ShowPlaced once the first frame is ready. After that the window procedure routes drags, menu
 * commands and tray clicks here. The public `settings` member holds the live window options.
 * PlaceWindow and ShowPlaced read and correct it, and each toggle writes a changed option to the
 * program's settings file at once. All system work goes through the process-wide Platform, so
 * Sys() must be installed before any method runs.
 */
#include "desktop_integration.h"

#include "autostart_entry.h"
#include "base/format16.h"
#include "dialog_resources.h"
#include "mg_dialog.h"

namespace {

constexpr int kTakeoverAttempts = 51;
constexpr DWORD kTakeoverPauseMs = 100;

// Confirmation, caption and result texts shown by ToggleShortcut when the autostart entry is
// created or removed.
const char16_t kCreateQuestion[] = u"您确定要设置为自动启动？\n设置后电脑启动时本程序将自动启动。";
const char16_t kCreateCaption[] = u"确认设置";
const char16_t kCreateDone[] = u"设置成功。";
const char16_t kCreateFailed[] = u"设置失败。";
const char16_t kDeleteQuestion[] = u"您确定要取消自动启动？\n取消后电脑启动时本程序将不会启动。";
const char16_t kDeleteCaption[] = u"确认解除";
const char16_t kDeleteDone[] = u"解除成功。";

// Saved edge: -99999 centres, negative pins at 0, within the margin of the
// far edge stays (partly off-screen), further snaps fully onto the screen.
int ClampSaved(int saved, int screen, int size, int margin) {
    // Worked example on a 1920-wide screen with size 200 and margin 32: unset gives (1920-200)/2 =
    // 860, -5 gives 0, 1900 (>= 1888) gives 1720, and 1800 stays even though the window then
    // reaches 2000.
    if (saved == kPositionUnset) {
        return (screen - size) / 2;
    }
    if (saved < 0) {
        return 0;
    }
    if (saved >= screen - margin) {
        return screen - size;
    }
    return saved;
}

} // namespace

CDesktopIntegration::CDesktopIntegration(CAppBase& app, const DesktopProfile& profile)
    : app_(app), profile_(profile) {}

int CDesktopIntegration::AcquireSingleInstance() {
    Platform& sys = Sys();
    // Without takeover there is a single try and no request to the running program.
    if (!profile_.takesOverRunningInstance) {
        return sys.AcquireInstanceLock(profile_.semaphore) ? 1 : 0;
    }
    for (int attempt = 0; attempt < kTakeoverAttempts; ++attempt) {
        if (sys.AcquireInstanceLock(profile_.semaphore)) {
            return 1;
        }
        // The result of RequestClose is ignored; the next lock attempt shows whether the other
        // program has gone. A failed attempt is always followed by a pause, so giving up takes 51
        // requests and about 5.1 seconds.
        sys.RequestClose(profile_.windowClass, profile_.title);
        sys.Sleep(kTakeoverPauseMs);
    }
    return 0;
}

int CDesktopIntegration::CreateWindow(HINSTANCE /*instance*/) {
    Platform& sys = Sys();
    // Only x and width are CW_USEDEFAULT. The real size comes from SetClientSizeNoRepaint below,
    // and the real place from ShowPlaced.
    app_.hWnd =
        sys.CreateWindow(profile_.exStyle, app_.className, profile_.title, WS_POPUP | WS_SYSMENU,
                         CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr);
    if (app_.hWnd == nullptr) {
        return 0;
    }
    app_.SetClientSizeNoRepaint(profile_.clientWidth, profile_.clientHeight);
    // This pairs with RequestClose in a later second start. Both processes must match the same
    // class and title.
    sys.ListenForCloseRequests(app_.hWnd, app_.className, profile_.title);
    return 1;
}

void CDesktopIntegration::PlaceWindow() {
    Platform& sys = Sys();
    // The client size stands in for the window size. Only `settings` changes here, and the
    // corrected values reach the file only after a later drag or toggle.
    settings.posX = ClampSaved(settings.posX, sys.GetSystemMetrics(SM_CXSCREEN),
                               profile_.clientWidth, profile_.edgeMarginX);
    settings.posY = ClampSaved(settings.posY, sys.GetSystemMetrics(SM_CYSCREEN),
                               profile_.clientHeight, profile_.edgeMarginY);
}

void CDesktopIntegration::ShowPlaced(int showCommand) {
    Platform& sys = Sys();
    if (settings.topMost != 0) {
        // SWP_NOSIZE makes the zero width and height ignored. In the other branch, SWP_NOZORDER
        // keeps the current stacking.
        sys.SetWindowPos(app_.hWnd, HWND_TOPMOST, settings.posX, settings.posY, 0, 0, SWP_NOSIZE);
    } else {
        sys.SetWindowPos(app_.hWnd, nullptr, settings.posX, settings.posY, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
    }
    sys.ShowWindow(app_.hWnd, showCommand);
    // UpdateWindow paints at once if the window has an invalid region, so the window does not stay
    // blank until the queue is next read.
    sys.UpdateWindow(app_.hWnd);
}

void CDesktopIntegration::DragMove() {
    if (settings.fixedPos != 0) {
        return;
    }
    Platform& sys = Sys();
    // The window procedure passes this to DefWindowProc, which runs the system move before
    // SendMessage returns. The outer rectangle read next therefore holds the final position.
    sys.SendMessage(app_.hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    RECT rect{};
    sys.GetWindowRect(app_.hWnd, &rect);
    settings.posX = rect.left;
    settings.posY = rect.top;
    // Written after every drag, also when the window did not move.
    app_.file.WriteSettingInt(settings.posX, u"PosX");
    app_.file.WriteSettingInt(settings.posY, u"PosY");
}

void CDesktopIntegration::SetTopMost(int on) {
    settings.topMost = on;
    // Only memory changes here. ToggleTopMost is what stores the option.
    Sys().SetWindowPos(app_.hWnd, on != 0 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE);
}

void CDesktopIntegration::BringToFront() {
    Platform& sys = Sys();
    // Raising to top-most and then dropping back to not-top-most brings a normal window to the top
    // of the non-top-most windows without leaving it pinned there.
    sys.SetWindowPos(app_.hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (settings.topMost == 0) {
        sys.SetWindowPos(app_.hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

int CDesktopIntegration::AddTrayIcon() {
    if (app_.trayIconShown != 0) {
        // An icon already counted as shown returns 0 without a system call.
        return 0;
    }
    int result = Sys().AddTrayIcon(app_.hWnd, WM_TRAYNOTIFY, kTrayIconId, profile_.title) ? 1 : 0;
    // Shown as far as the program is concerned, even when the call failed.
    app_.trayIconShown = 1;
    return result;
}

std::u16string CDesktopIntegration::ShortcutPath(int faceNumber) const {
    // For example, faceNumber 2 fills the profile's "%d" with 2 before the name becomes a path.
    return AutostartEntryPath(Format16(profile_.shortcutName, {faceNumber}));
}

int CDesktopIntegration::ShortcutExists() const {
    return AutostartEntryExists(ShortcutPath(profile_.faceNumber)) ? 1 : 0;
}

void CDesktopIntegration::ToggleShortcut(int create) {
    Platform& sys = Sys();
    if (create == 0) {
        if (sys.MessageBox(app_.hWnd, kDeleteQuestion, kDeleteCaption, MB_YESNO) != IDYES) {
            return;
        }
        // The removal's outcome is not checked, so the same message follows in every case.
        RemoveAutostartEntry(ShortcutPath(profile_.faceNumber));
        sys.MessageBox(app_.hWnd, kDeleteDone, kDeleteCaption, MB_OK);
        return;
    }
    if (sys.MessageBox(app_.hWnd, kCreateQuestion, kCreateCaption, MB_YESNO) != IDYES) {
        return;
    }
    bool written = WriteAutostartEntry(ShortcutPath(profile_.faceNumber), profile_.title,
                                       sys.ExecutablePath());
    if (written && profile_.faceCount > 1) {
        // Only one face starts at login.
        for (int face = 1; face <= profile_.faceCount; ++face) {
            if (face != profile_.faceNumber) {
                RemoveAutostartEntry(ShortcutPath(face));
            }
        }
    }
    sys.MessageBox(app_.hWnd, written ? kCreateDone : kCreateFailed, kCreateCaption, MB_OK);
}

void CDesktopIntegration::ShowAbout() {
    // The template is built and registered on the first call only. Later calls reuse the
    // registered dialog.
    if (FindDialogResource(kAboutDialogId) == nullptr) {
        AddDialogResource(MakeAboutDialog(profile_.title, profile_.aboutButtonText));
    }
    CMGDialog about(kAboutDialogId);
    about.RunModal();
}

bool CDesktopIntegration::OnMenuCommand(int command) {
    const SharedMenuCommands& commands = profile_.menuCommands;
    // Menu numbers the profile leaves unset are 0, so without this check a 0 command would match
    // each unset entry, starting with About.
    if (command == 0) {
        return false;
    }
    if (command == commands.about) {
        ShowAbout();
    } else if (command == commands.exit) {
        // Posting sends the close through the window procedure's WM_CLOSE path (OnClose, tray
        // removal, destruction) after the current command returns.
        Sys().PostMessage(app_.hWnd, WM_CLOSE, 0, 0);
    } else if (command == commands.topMost) {
        ToggleTopMost();
    } else if (command == commands.fixedPos) {
        ToggleFixedPos();
    } else if (command == commands.trayIcon) {
        ToggleTrayIcon();
    } else if (command == commands.autostart) {
        ToggleAutostart();
    } else {
        return false;
    }
    return true;
}

void CDesktopIntegration::ToggleSetting(int& value, const char16_t* key) {
    // Any nonzero value counts as on: 2 becomes 0, and 0 becomes 1.
    value = value != 0 ? 0 : 1;
    app_.file.WriteSettingInt(value, key);
}

void CDesktopIntegration::ToggleTopMost() {
    SetTopMost(settings.topMost != 0 ? 0 : 1);
    app_.file.WriteSettingInt(settings.topMost, u"TopMost");
}

void CDesktopIntegration::ToggleFixedPos() {
    ToggleSetting(settings.fixedPos, u"FixedPos");
}

void CDesktopIntegration::ToggleTrayIcon() {
    ToggleSetting(settings.trayIcon, u"TrayIcon");
    // The flipped value is written before the icon is added or removed. AddTrayIcon does nothing
    // if the icon is already counted as shown.
    if (settings.trayIcon != 0) {
        AddTrayIcon();
    } else {
        RemoveTrayIcon();
    }
}

void CDesktopIntegration::ToggleAutostart() {
    // Only the current face's entry is checked.
    ToggleShortcut(ShortcutExists() != 0 ? 0 : 1);
}

bool CDesktopIntegration::OnTrayClick(LPARAM mouseMessage) {
    // Moves, releases and other tray notifications are left to the caller untouched.
    if (mouseMessage != WM_LBUTTONDOWN && mouseMessage != WM_RBUTTONDOWN) {
        return false;
    }
    BringToFront();
    return mouseMessage == WM_RBUTTONDOWN;
}

void CDesktopIntegration::InvalidateAndUpdate() {
    Sys().InvalidateRect(app_.hWnd, nullptr, false);
    Sys().UpdateWindow(app_.hWnd);
}

DialogTemplate MakeAboutDialog(const char16_t* title, const char16_t* buttonText) {
    DialogTemplate about;
    // The control positions and sizes below are in the template's own units. The button's IDOK id
    // is what its WM_COMMAND carries.
    about.id = kAboutDialogId;
    about.caption = u"版本信息";
    about.fontName = u"MS UI Gothic";
    about.pointSize = 9;
    about.width = 170;
    about.height = 62;
    DialogControl icon;
    icon.kind = ControlKind::Icon;
    icon.x = 14;
    icon.y = 14;
    icon.width = 21;
    icon.height = 20;
    icon.iconId = kAboutIconId;
    DialogControl text;
    text.kind = ControlKind::Static;
    text.text = title;
    text.x = 42;
    text.y = 14;
    text.width = 114;
    text.height = 8;
    DialogControl ok;
    ok.id = IDOK;
    ok.kind = ControlKind::DefaultButton;
    ok.text = buttonText;
    ok.x = 60;
    ok.y = 44;
    ok.width = 50;
    ok.height = 14;
    about.controls = {icon, text, ok};
    return about;
}
