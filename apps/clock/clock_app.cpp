/*
 * Runs the clock window: start-up, a per-frame tick, painting, and the menus. CreateMainWindow's
 * order matters: the single-instance check comes before any window, file.Init needs the window
 * handle, the alarm and settings are read before the tray icon and placement, and the back buffer
 * and scene exist before the first OnFrame. OnFrame reads the local time every frame, hands each
 * new minute to the scheduler, lets it check the alarm every frame, and recomposes only when the
 * second has changed. Menu commands go to the desktop integration first, then to the settings,
 * alarm and 24-hour handlers here.
 */
#include "clock_app.h"

#include "base/process_random.h"
#include "clock_menu.h"
#include "config_dialog.h"
#include "data/profile.h"
#include "shell/dialog_resources.h"

#include <algorithm>
#include <iterator>

namespace {

// The clock's scene holds no buttons.
const ButtonSheetProfile kNoButtons{};

} // namespace

inline namespace clock_program {

// scheduler is built over alarm, jihou and file; alarm and jihou are declared before it in the
// class, so they exist by the time it is constructed.
CApp::CApp(const ClockFace& clockFace)
    : face(clockFace), profile(ClockDesktopProfile(clockFace)), desktop(*this, profile),
      digital24(clockFace.digital24Default), scheduler(alarm, jihou, file) {
    // The window class name is copied from the profile, bounded by the size of className.
    CopyBounded(className, profile.windowClass);
    iconId = kTrayIconId;
}

CApp::~CApp() = default;

int CApp::CreateMainWindow(HINSTANCE instance, int showCommand) {
    // A newly started clock closes the running one and takes its place.
    if (desktop.AcquireSingleInstance() == 0) {
        // Returning 0 ends start-up before any window exists.
        return 0;
    }
    // Seeded once per start from the system time, so random choices differ between runs.
    SeedRandom(Sys().TimeGetTime());
    if (desktop.CreateWindow(instance) == 0) {
        return 0;
    }
    // file needs the window handle, so it is set up only once the window exists; every load below
    // goes through it.
    file.Init(hWnd, instance);
    CSurface::ProbeBlendLoops();
    CSurface::SetMainWindow(hWnd);
    AddDialogResource(MakeConfigDialog());

    alarm.Load(file, face.storeName);
    // minuteOfDay is not stored, so it is derived right after loading.
    alarm.RecomputeMinuteOfDay();

    desktop.settings.Load(file);
    // A missing key gives the random chime; only a face with the 24-hour switch reads a stored
    // Digital24, the others keep the face's default from the constructor.
    jihou = GetPrivateProfileInt(file.AppName(), u"Jihou", kChimeRandom, file.SettingsIni());
    if (face.digital24Switchable) {
        digital24 = GetPrivateProfileInt(file.AppName(), u"Digital24", face.digital24Default,
                                         file.SettingsIni());
    }
    if (desktop.settings.trayIcon != 0) {
        desktop.AddTrayIcon();
    }
    desktop.PlaceWindow();

    backBuffer.reset(CSurface::CreateBlank(face.width, face.height));
    // Without a back buffer start-up fails; OnPaint and ComposeAndPresent still check for null.
    if (backBuffer == nullptr) {
        return 0;
    }
    sceneManager = std::make_unique<C2DManager>(kNoButtons);
    // controlManager is a non-owning view of sceneManager; OnExit clears it before the scene is
    // freed.
    controlManager = sceneManager.get();
    images.Load(face);

    // One frame is composed before showing, so the window first appears with the face already
    // drawn.
    OnFrame();
    desktop.ShowPlaced(showCommand);
    showFpsInTitle = 0;
    return 1;
}

void CApp::OnExit() {
    // Sound stops first; the view pointer is cleared before the manager it points at is destroyed.
    scheduler.StopSound();
    images = FaceImages{};
    backBuffer.reset();
    controlManager = nullptr;
    sceneManager.reset();
}

void CApp::OnPaint(HDC dc) {
    if (backBuffer != nullptr) {
        CSurface::PresentPlain(backBuffer.get(), dc);
    }
}

void CApp::OnLButtonDown(int /*x*/, int /*y*/) {
    desktop.DragMove();
}

void CApp::OnFrame() {
    now = Sys().GetLocalTime();
    // The minute check sits inside the second check, so the scheduler hears of each new minute
    // once, on its first frame.
    if (now.second != lastSecond) {
        redrawRequested = 1;
        if (now.minute != lastMinute) {
            lastMinute = now.minute;
            scheduler.NoteMinute(now);
        }
        lastSecond = now.second;
    }
    // Every frame: the alarm minute is compared until it rings or is
    // suppressed.
    scheduler.CheckAndRing(now);
    if (redrawRequested != 0) {
        redrawRequested = 0;
        ComposeAndPresent();
    }
}

void CApp::ComposeAndPresent() {
    if (backBuffer == nullptr) {
        return;
    }
    // The composer writes only what changed and keeps its own straight copy;
    // the rest of the buffer is still the premultiplied previous frame. The
    // scene has no buttons, so it draws nothing over the face.
    RECT changed = composer.Compose(face, images, now, digital24, backBuffer.get());
    sceneManager->Draw(backBuffer.get());
    CSurface::PremultiplyWithin(backBuffer.get(), changed);
    RECT rect{};
    // The layered image is placed at the window's screen position, with only changed passed as the
    // area to update.
    Sys().GetWindowRect(hWnd, &rect);
    CSurface::PresentLayered(backBuffer.get(), rect.left, rect.top, &changed);
    desktop.InvalidateAndUpdate();
}

void CApp::OnContextMenu(int x, int y) {
    // The menu is built afresh each time from the current alarm, display and desktop settings.
    ClockMenuState state;
    state.alarmEnabled = alarm.enable != 0;
    state.offer24Hour = face.digital24Switchable;
    state.digital24 = digital24 != 0;
    state.topMost = desktop.settings.topMost != 0;
    state.fixedPos = desktop.settings.fixedPos != 0;
    state.trayIcon = desktop.settings.trayIcon != 0;
    state.autostartExists = desktop.ShortcutExists() != 0;
    Sys().TrackPopupMenu(BuildClockMenu(state), POINT{x, y}, hWnd);
}

int CApp::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
    const int command = LoWord(wParam);
    // Commands the desktop integration handles take priority; only the rest reach the switch
    // below.
    if (desktop.OnMenuCommand(command)) {
        return 1;
    }
    switch (command) {
    case kCommandSettings:
        OpenConfigDialog();
        return 1;
    case kCommandAlarmEnable:
        // Only the enable key is written here, through WriteSettingInt, not the whole entry
        // through Save.
        alarm.enable = alarm.enable != 0 ? 0 : 1;
        alarm.RecomputeMinuteOfDay();
        file.WriteSettingInt(alarm.enable, u"AlermEnable0");
        return 1;
    case kCommand24Hour:
        desktop.ToggleSetting(digital24, u"Digital24");
        // digital24 changes the hour tiles, so the next frame recomposes even within the same
        // second.
        redrawRequested = 1;
        return 1;
    default:
        return 0;
    }
}

void CApp::OnTrayNotify(WPARAM /*wParam*/, LPARAM lParam) {
    // When OnTrayClick reports a click that opens the menu, it opens at the cursor position.
    if (desktop.OnTrayClick(lParam)) {
        POINT cursor = Sys().GetCursorPos();
        OnContextMenu(cursor.x, cursor.y);
    }
}

void CApp::OpenConfigDialog() {
    // The dialog works on copies; cancelling leaves alarm and jihou untouched.
    CConfigDlg dialog;
    dialog.enable = alarm.enable;
    dialog.hour = alarm.hour;
    dialog.minute = alarm.minute;
    dialog.repeat = alarm.repeat;
    std::copy(std::begin(alarm.weekDays), std::end(alarm.weekDays), dialog.weekDays);
    dialog.excludeSunday = alarm.excludeSunday;
    dialog.snooze = alarm.snooze;
    dialog.snoozeInterval = alarm.snoozeInterval;
    dialog.sound = alarm.sound;
    dialog.soundFile = alarm.soundFile;
    dialog.chime = jihou;
    if (dialog.RunModal() != IDOK) {
        return;
    }
    alarm.enable = dialog.enable;
    alarm.hour = dialog.hour;
    alarm.minute = dialog.minute;
    alarm.repeat = dialog.repeat;
    std::copy(std::begin(dialog.weekDays), std::end(dialog.weekDays), alarm.weekDays);
    alarm.excludeSunday = dialog.excludeSunday;
    alarm.snooze = dialog.snooze;
    alarm.snoozeInterval = dialog.snoozeInterval;
    alarm.sound = dialog.sound;
    alarm.soundFile = dialog.soundFile;
    jihou = dialog.chime;
    alarm.type = 2;
    // Saved first, then minuteOfDay follows the new hour, minute and enable; a weekday repeat with
    // no days falls back to once only in memory.
    alarm.Save(file, face.storeName);
    file.WriteSettingInt(jihou, u"Jihou");
    alarm.RecomputeMinuteOfDay();
}

} // namespace clock_program

// Returns an owning raw pointer, or nullptr for a face number outside 1 to kClockFaceCount.
CAppBase* CreateClockApp(int faceNumber) {
    const ClockFace* clockFace = FindClockFace(faceNumber);
    return clockFace != nullptr ? new CApp(*clockFace) : nullptr;
}
