/*
 * Drives CDesktopIntegration, the shared desktop-window layer, against the headless platform. The
 * tests cover placement and clamping, dragging, z-order, single-instance locking and takeover,
 * autostart entries, the About dialog and the shared menu commands. Each test builds the app
 * through the fixture's Start, then calls the integration and checks both the platform's recorded
 * state and the values saved in the settings file. Two profiles are used: a calendar that refuses
 * a second instance, and a clock face that asks the running one to close and takes its place.
 */
#include "data/profile.h"
#include "platform/headless/headless_dialog_session.h"
#include "shell/desktop_integration.h"
#include "shell/dialog_resources.h"
#include "shell_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

// The tests rely on the first two values being the window's 369 by 222 size, the title doubling as
// the tray tip, and the sixth string naming the instance lock. The empty braces are the
// menu-command list that the last test fills in.
const DesktopProfile kCalendar{369,
                               222,
                               WS_EX_TOOLWINDOW,
                               nullptr,
                               u"Lumi☆月历",
                               u"SEM_Lumi_CALENDAR",
                               false,
                               u"Lumi☆月历.lnk",
                               0,
                               1,
                               32,
                               32,
                               u"OK",
                               {}};
// A layered clock profile whose shortcut name carries a %d. Its "确定" is the OK text the About test
// expects to see in the dialog.
const DesktopProfile kClockFace1{200,
                                 200,
                                 WS_EX_LAYERED | WS_EX_TOOLWINDOW,
                                 u"Lumi_DTA_Clock",
                                 u"Lumi☆时钟",
                                 u"SEM_Lumi_DTA_CLOCK",
                                 true,
                                 u"Lumi☆时钟%d.lnk",
                                 1,
                                 7,
                                 40,
                                 40,
                                 u"确定",
                                 {}};

// Reads the whole file as raw UTF-8 bytes; if the path cannot be opened the stream fails and the
// result is an empty string.
std::string ReadText(const std::u16string& path) {
    std::ifstream in(Utf16ToUtf8(path));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The screen is 1920 by 1080 with a 1920 by 1040 second pair. Vertical centring below uses 1080,
// so a 222-high window lands at (1080 - 222) / 2 = 429. The destructor clears dialog resources so
// they do not reach the next test.
class IntegrationTest : public ShellTest {
protected:
    IntegrationTest() { platform.SetScreen(1920, 1080, 1920, 1040); }
    ~IntegrationTest() override { ClearDialogResources(); }

    // The settings file is initialised against the app window before the integration is built on
    // the app, and the integration is kept in the fixture so tests can reach its settings.
    CDesktopIntegration& Start(const DesktopProfile& profile) {
        StartApp();
        app->file.Init(app->hWnd, nullptr);
        desktop = std::make_unique<CDesktopIntegration>(*app, profile);
        return *desktop;
    }
    // Returns -1 when the key was never written, which lets tests tell "not saved" apart from a
    // saved 0.
    int SavedInt(const char16_t* key) {
        return GetPrivateProfileInt(app->file.AppName(), key, -1, app->file.SettingsIni());
    }
    std::unique_ptr<CDesktopIntegration> desktop;
};

} // namespace

// With a 369-wide window, a left edge of 1887 leaves 33 pixels on screen and is kept, while 1888
// leaves 32 and is pulled back to 1920 - 369 = 1551. An unset value centres at 775, and -5 moves
// to 0.
TEST_F(IntegrationTest, SavedPositionsAreClampedOntoTheScreenInMemoryOnly) {
    struct Case {
        int saved;
        int placed;
    } cases[] = {
        {kPositionUnset, (1920 - 369) / 2},
        {-5, 0},
        {1920 - 33, 1920 - 33}, // within the margin: stays, mostly off-screen
        {1920 - 32, 1920 - 369},
        {400, 400},
    };
    Start(kCalendar);
    for (const Case& c : cases) {
        desktop->settings.posX = c.saved;
        desktop->settings.posY = kPositionUnset;
        desktop->PlaceWindow();
        EXPECT_EQ(desktop->settings.posX, c.placed) << c.saved;
        EXPECT_EQ(desktop->settings.posY, (1080 - 222) / 2);
    }
    // PlaceWindow only changes the in-memory settings; the file still has no PosX.
    EXPECT_EQ(SavedInt(u"PosX"), -1);
}

// Loading from an empty settings file gives an unset position and top-most on, so the window ends
// up centred at (775, 429).
TEST_F(IntegrationTest, WithNoSettingsTheWindowOpensCentredTopMostWithATrayIcon) {
    Start(kCalendar);
    ASSERT_EQ(desktop->CreateWindow(nullptr), 1);
    desktop->settings.Load(app->file);
    desktop->PlaceWindow();
    desktop->ShowPlaced(SW_SHOW);
    desktop->AddTrayIcon();
    const auto* window = platform.Window(app->hWnd);
    EXPECT_EQ(window->rect, (RECT{775, 429, 775 + 369, 429 + 222}));
    EXPECT_TRUE(window->topMost);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(window->style, WS_POPUP | WS_SYSMENU);
    EXPECT_EQ(window->exStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
    ASSERT_TRUE(platform.Tray(app->hWnd).has_value());
    EXPECT_EQ(platform.Tray(app->hWnd)->tip, u"Lumi☆月历");
    EXPECT_EQ(platform.Tray(app->hWnd)->callbackMessage, WM_TRAYNOTIFY);
    // A second add while the icon is already shown returns 0 and leaves the existing tray entry in
    // place.
    EXPECT_EQ(desktop->AddTrayIcon(), 0); // already shown
}

// With fixedPos set, DragMove neither starts a system move nor writes anything, so the last
// recorded platform call is still the test's own MoveWindow.
TEST_F(IntegrationTest, DraggingWritesThePositionUnlessItIsFixed) {
    Start(kCalendar);
    desktop->CreateWindow(nullptr);
    platform.MoveWindow(app->hWnd, 100, 200, 369, 222, false);
    desktop->settings.fixedPos = 1;
    desktop->DragMove();
    EXPECT_EQ(SavedInt(u"PosX"), -1);
    EXPECT_EQ(platform.Calls().back(), "MoveWindow 100 200 369 222 0"); // no system move ran

    desktop->settings.fixedPos = 0;
    // The queued system move shifts the window from (100, 200) by (+30, -20), so (130, 180) is
    // written.
    platform.QueueSystemMove(30, -20);
    desktop->DragMove();
    EXPECT_EQ(SavedInt(u"PosX"), 130);
    EXPECT_EQ(SavedInt(u"PosY"), 180);
    desktop->DragMove(); // an unmoved drag is written too
    EXPECT_EQ(desktop->settings.posX, 130);
    EXPECT_EQ(SavedInt(u"PosX"), 130);
}

// SetTopMost(0) lets the later window sit above it. BringToFront must raise it to the front of the
// z-order without making it top-most again.
TEST_F(IntegrationTest, BringToFrontLeavesANonTopMostWindowAtTheTopOfTheNormalOnes) {
    Start(kCalendar);
    desktop->CreateWindow(nullptr);
    desktop->SetTopMost(0);
    HWND other =
        platform.CreateWindow(0, app->className, u"other", WS_POPUP, 0, 0, 10, 10, nullptr);
    EXPECT_EQ(platform.ZOrder().front(), other);
    desktop->BringToFront();
    EXPECT_EQ(platform.ZOrder().front(), app->hWnd);
    EXPECT_FALSE(platform.Window(app->hWnd)->topMost);
}

// Holding the lock elsewhere makes the calendar's acquire fail at once with 0.
TEST_F(IntegrationTest, ASecondInstanceIsRefusedOrTakesOver) {
    Start(kCalendar);
    platform.HoldInstanceLockElsewhere(u"SEM_Lumi_CALENDAR");
    EXPECT_EQ(desktop->AcquireSingleInstance(), 0);

    // The clock asks the running one to close and takes its place.
    CDesktopIntegration clock(*app, kClockFace1);
    platform.HoldInstanceLockElsewhere(u"SEM_Lumi_DTA_CLOCK");
    int closeRequests = 0;
    // The peer is found by class name and title. Its close callback releases the lock, so the
    // retry after exactly one close request succeeds.
    platform.AddPeerWindow(u"Lumi_DTA_Clock", u"Lumi☆时钟", [&] {
        ++closeRequests;
        platform.ReleaseInstanceLockElsewhere(u"SEM_Lumi_DTA_CLOCK");
    });
    EXPECT_EQ(clock.AcquireSingleInstance(), 1);
    EXPECT_EQ(closeRequests, 1);

    // One that never closes: 51 attempts 100 ms apart, then failure.
    HeadlessPlatform stubborn;
    InstallPlatform(&stubborn);
    stubborn.HoldInstanceLockElsewhere(u"SEM_Lumi_DTA_CLOCK");
    EXPECT_EQ(clock.AcquireSingleInstance(), 0);
    EXPECT_EQ(stubborn.Elapsed(), 5100u);
    InstallPlatform(&platform);
}

TEST_F(IntegrationTest, TheAutostartEntryIsCreatedAndRemovedAfterConfirmation) {
    Start(kCalendar);
    // The profile's ".lnk" name becomes a freedesktop ".desktop" file in the autostart folder
    // under ConfigHome.
    std::u16string entry = platform.ConfigHome() + u"/autostart/Lumi☆月历.desktop";

    // Answering No to the confirmation ends the toggle with no success box and no file created.
    platform.QueueMessageBoxAnswer(IDNO);
    desktop->ToggleShortcut(1);
    EXPECT_EQ(platform.MessageBoxes().size(), 1u); // No: no second message
    EXPECT_EQ(desktop->ShortcutExists(), 0);

    platform.QueueMessageBoxAnswer(IDYES);
    desktop->ToggleShortcut(1);
    ASSERT_EQ(platform.MessageBoxes().size(), 3u);
    EXPECT_EQ(platform.MessageBoxes()[1].text,
              u"您确定要设置为自动启动？\n设置后电脑启动时本程序将自动启动。");
    EXPECT_EQ(platform.MessageBoxes()[1].caption, u"确认设置");
    EXPECT_EQ(platform.MessageBoxes()[1].type, MB_YESNO);
    EXPECT_EQ(platform.MessageBoxes()[2].text, u"设置成功。");
    EXPECT_EQ(desktop->ShortcutExists(), 1);
    std::string text = ReadText(entry);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=" + Utf16ToUtf8(platform.ExecutablePath()) + "\n"),
              std::string::npos);

    // Removal asks its own confirmation: No keeps the entry, Yes deletes it and reports success.
    platform.QueueMessageBoxAnswer(IDNO);
    desktop->ToggleShortcut(0);
    EXPECT_EQ(platform.MessageBoxes().back().caption, u"确认解除");
    EXPECT_EQ(desktop->ShortcutExists(), 1);
    platform.QueueMessageBoxAnswer(IDYES);
    desktop->ToggleShortcut(0);
    EXPECT_EQ(platform.MessageBoxes().back().text, u"解除成功。");
    EXPECT_EQ(desktop->ShortcutExists(), 0);
}

// Entries for faces 2 and 5 are written by hand. Creating face 1's entry must delete them, because
// each face's entry is named from the %d pattern.
TEST_F(IntegrationTest, OneClockFacesEntryRemovesTheOtherFacesEntries) {
    Start(kClockFace1);
    std::u16string folder = platform.ConfigHome() + u"/autostart/";
    for (int face : {2, 5}) {
        std::filesystem::create_directories(Utf16ToUtf8(folder));
        std::ofstream(
            Utf16ToUtf8(folder + u"Lumi☆时钟" + Utf8ToUtf16(std::to_string(face)) + u".desktop"))
            << "[Desktop Entry]\n";
    }
    platform.QueueMessageBoxAnswer(IDYES);
    desktop->ToggleShortcut(1);
    EXPECT_TRUE(std::filesystem::exists(Utf16ToUtf8(folder + u"Lumi☆时钟1.desktop")));
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(folder + u"Lumi☆时钟2.desktop")));
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(folder + u"Lumi☆时钟5.desktop")));
}

// The scripted user checks that template 103 is shown with the profile's OK text, then clicks OK;
// the recorded result is IDOK.
TEST_F(IntegrationTest, AboutRunsModallyWithTheProgramsTitle) {
    Start(kClockFace1);
    platform.QueueDialogScript([](HeadlessDialogSession& user) {
        EXPECT_EQ(user.TemplateId(), 103);
        EXPECT_EQ(user.Text(IDOK), u"确定");
        user.Click(IDOK);
    });
    desktop->ShowAbout();
    ASSERT_EQ(platform.Dialogs().size(), 1u);
    EXPECT_EQ(platform.Dialogs()[0].result, IDOK);
}

// Only the numbers in menuCommands are handled. The tests use them as About (104), close (105),
// and the TopMost, FixedPos and TrayIcon toggles; 32819 is listed but not exercised here.
TEST_F(IntegrationTest, TheSharedMenuCommandsAnswerToEachProgramsOwnNumbers) {
    DesktopProfile calendar = kCalendar;
    calendar.menuCommands = {104, 105, 32789, 32790, 32817, 32819};
    Start(calendar);
    desktop->CreateWindow(nullptr);
    desktop->settings.Load(app->file);
    const WindowSettings before = desktop->settings;

    // A pointer-to-member lets one loop check each toggle's field against its settings key. Each
    // command must flip the loaded value and save the flipped value.
    const struct {
        int command;
        const char16_t* key;
        const int WindowSettings::*setting;
    } toggles[] = {{32789, u"TopMost", &WindowSettings::topMost},
                   {32790, u"FixedPos", &WindowSettings::fixedPos},
                   {32817, u"TrayIcon", &WindowSettings::trayIcon}};
    for (const auto& toggle : toggles) {
        EXPECT_TRUE(desktop->OnMenuCommand(toggle.command)) << toggle.command;
        const int flipped = before.*toggle.setting != 0 ? 0 : 1;
        EXPECT_EQ(desktop->settings.*toggle.setting, flipped) << toggle.command;
        EXPECT_EQ(SavedInt(toggle.key), flipped) << toggle.command;
    }
    // Toggling TrayIcon also adds or removes the tray entry so that it matches the new setting.
    EXPECT_EQ(platform.Tray(app->hWnd).has_value(), desktop->settings.trayIcon != 0);

    platform.QueueDialogScript([](HeadlessDialogSession& user) { user.Click(IDOK); });
    EXPECT_TRUE(desktop->OnMenuCommand(104));
    EXPECT_EQ(platform.Dialogs().size(), 1u);

    // Close is posted to the app window rather than sent, so it is still waiting in the queue when
    // the command returns.
    EXPECT_TRUE(desktop->OnMenuCommand(105));
    MSG close;
    ASSERT_TRUE(platform.PeekMessage(&close, PM_REMOVE));
    EXPECT_EQ(close.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(close.hwnd, app->hWnd);

    // The program's own commands, and numbers another program uses, are left
    // to the program.
    EXPECT_FALSE(desktop->OnMenuCommand(32811));
    EXPECT_FALSE(desktop->OnMenuCommand(32774));
    EXPECT_FALSE(desktop->OnMenuCommand(0));
    EXPECT_FALSE(platform.PeekMessage(&close, PM_REMOVE));
}
