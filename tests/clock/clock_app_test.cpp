// The clock window: start-up, placement per face, presentation, the popup
// menu and its commands, the autostart entry and the takeover of a running
// clock.
#include "clock_fixture.h"

using namespace clock_test;

namespace {

// Face 1 is the unnumbered program and every other face appends its number, e.g. face 7 gives
// "LumiClock7", the same name Start picks by default, so settings written here are the ones the
// started program reads.
std::string ProgramName(int face) {
    return face == 1 ? "LumiClock" : "LumiClock" + std::to_string(face);
}

// Helpers over the fixture that stage settings, read back presented frames and menus, and locate
// autostart entries; each acts on the current platform and app, so results from before a
// NewDesktop call are stale.
class ClockAppTest : public ClockFixture {
protected:
    // The section is named after the program and keys are passed as "Key=value\n" lines; this must
    // run before Start, because the settings are read during Init.
    void WriteSettings(int face, const std::string& keys) {
        std::string name = ProgramName(face);
        WriteText(SaveFolder(name) / (name + ".ini"), "[" + name + "]\n" + keys);
    }
    // Walks the presented frames newest first and returns the latest layered one, or null if none
    // was presented; the pointer refers into the platform's list and dies with that platform.
    const HeadlessPlatform::PresentedFrame* LastLayeredFrame() const {
        for (auto frame = platform->Frames().rbegin(); frame != platform->Frames().rend();
             ++frame) {
            if (frame->layered) {
                return &*frame;
            }
        }
        return nullptr;
    }
    // The choice is queued before the menu opens because the headless menu answers with it (0
    // picks nothing), and Pump then delivers the command. The items returned are the menu as
    // shown, so a toggle's checked flag still reads as it was before the command.
    std::vector<MenuItem> ShowMenu(UINT choice = 0) {
        platform->QueueMenuChoice(choice);
        app->OnContextMenu(10, 10);
        Pump();
        return platform->Menus().back().items;
    }
    // Returns null when no item has the id, as for the 24-hour entry on faces that lack it.
    static const MenuItem* Find(const std::vector<MenuItem>& items, UINT id) {
        for (const MenuItem& item : items) {
            if (item.id == id) {
                return &item;
            }
        }
        return nullptr;
    }
    // Entries live under the config home's autostart folder, one per face number, including face
    // 1.
    fs::path Autostart(int face) const {
        return fs::path(Utf16ToUtf8(platform->ConfigHome())) / "autostart" /
               ("Lumi☆时钟" + std::to_string(face) + ".desktop");
    }
};

} // namespace

TEST_F(ClockAppTest, EachFaceOpensCentredTopMostWithItsShapeAndTrayIcon) {
    for (int number = 1; number <= kClockFaceCount; ++number) {
        SCOPED_TRACE("face " + std::to_string(number));
        const ClockFace& face = *FindClockFace(number);
        NewDesktop();
        WriteFaceFiles(face);
        Start(number);
        const auto* window = platform->Window(app->hWnd);
        ASSERT_NE(window, nullptr);
        // The window is centred on the full 1920 x 1080 screen; for a face 400 wide, x = (1920 -
        // 400) / 2 = 760.
        int x = (1920 - face.width) / 2;
        int y = (1080 - face.height) / 2;
        EXPECT_EQ(window->rect, (RECT{x, y, x + face.width, y + face.height}));
        EXPECT_TRUE(window->topMost);
        EXPECT_TRUE(window->visible);
        EXPECT_EQ(window->className, u"Lumi_DTA_Clock");
        EXPECT_EQ(window->title, u"Lumi☆时钟");
        EXPECT_EQ(window->exStyle, DWORD(WS_EX_LAYERED | WS_EX_TOOLWINDOW));
        ASSERT_TRUE(platform->Tray(app->hWnd).has_value());
        EXPECT_EQ(platform->Tray(app->hWnd)->tip, u"Lumi☆时钟");
        EXPECT_EQ(app->jihou, kChimeRandom);
        EXPECT_EQ(app->showFpsInTitle, 0);

        const auto* frame = LastLayeredFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->width, face.width);
        EXPECT_EQ(frame->height, face.height);
        // (2, 2) lies in the 8 x 8 transparent corner that FacePixel writes, while the
        // bottom-right pixel is opaque black.
        EXPECT_EQ(frame->PixelAt(2, 2) >> 24, 0u) << "transparent corner";
        EXPECT_EQ(frame->PixelAt(face.width - 1, face.height - 1) >> 24, 0xFFu);
    }
}

// Each second presents only the area that changed, yet the window shows the
// whole face of that second, across a minute turning.
TEST_F(ClockAppTest, EverySecondTheWindowShowsTheFullFace) {
    for (int number = 1; number <= kClockFaceCount; ++number) {
        SCOPED_TRACE("face " + std::to_string(number));
        const ClockFace& face = *FindClockFace(number);
        NewDesktop();
        WriteFaceFiles(face);
        // Every alpha level, so that a pixel premultiplied twice shows.
        WriteTga(Program() / Utf16ToUtf8(face.faceImage), face.width, face.height,
                 [](int x, int y) { return std::uint32_t(x * 7 + y * 13) * 0x01030507u; });
        // Starting at 10:07:57 makes the loop below cross into minute 8.
        platform->SetLocalTime(At(2009, 6, 15, 10, 7, 57));
        Start(number);
        std::unique_ptr<CSurface> expected(CSurface::CreateBlank(face.width, face.height));
        for (int second = 58; second <= 62; ++second) {
            // Seconds 58 to 62 become 10:07:58, 10:07:59, 10:08:00, 10:08:01 and 10:08:02 through
            // the division and remainder by 60.
            FrameAt(At(2009, 6, 15, 10, 7 + second / 60, second % 60));
            ComposeFace(face, app->images, app->now, app->digital24, expected.get());
            // Window pixels are premultiplied, so the expected face is premultiplied exactly once;
            // the alpha ramp in the face image exposes a second pass.
            CSurface::Premultiply(expected.get());
            const auto* frame = LastLayeredFrame();
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(frame->pixels.size(), std::size_t(face.width) * face.height);
            ASSERT_TRUE(std::equal(frame->pixels.begin(), frame->pixels.end(), expected->bits))
                << "at second " << second;
            // At :59 the minute has not turned, so the presented dirty area must cover less than
            // an eighth of the face.
            if (second == 59) {
                EXPECT_LT(frame->dirty.Width() * frame->dirty.Height() * 8,
                          face.width * face.height);
            }
        }
    }
}

// A negative position clamps to 0, 0; a position at the margin from the right and bottom edges
// snaps so the whole face fits; one pixel inside the margin is kept as saved.
TEST_F(ClockAppTest, SavedPositionsSnapBackWithEachFacesMargins) {
    for (int number = 1; number <= kClockFaceCount; ++number) {
        const ClockFace& face = *FindClockFace(number);
        struct Case {
            int savedX, savedY, placedX, placedY;
        } cases[] = {
            {-5, -1, 0, 0},
            {1920 - face.marginX, 1080 - face.marginY, 1920 - face.width, 1080 - face.height},
            {1920 - face.marginX - 1, 1080 - face.marginY - 1, 1920 - face.marginX - 1,
             1080 - face.marginY - 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE("face " + std::to_string(number) + " at " + std::to_string(c.savedX));
            NewDesktop();
            WriteSettings(number, "PosX=" + std::to_string(c.savedX) +
                                      "\nPosY=" + std::to_string(c.savedY) + "\n");
            Start(number);
            RECT rect = platform->Window(app->hWnd)->rect;
            EXPECT_EQ(rect.left, c.placedX);
            EXPECT_EQ(rect.top, c.placedY);
            EXPECT_EQ(SavedInt(u"PosX"), c.savedX) << "the clamp is not written back";
        }
    }
}

TEST_F(ClockAppTest, OnlyTheSwitchableFaceOffersTwentyFourHoursAndKeepsTheChoice) {
    WriteSettings(1, "Digital24=0\n");
    Start(1);
    // Face 1 ignores Digital24=0 and stays in 24-hour mode.
    EXPECT_EQ(app->digital24, 1) << "the first face does not read the key";
    std::vector<MenuItem> menu = ShowMenu();
    EXPECT_EQ(Find(menu, kCommand24Hour), nullptr);
    // Without the 24-hour entry, the first face's menu has nine items.
    EXPECT_EQ(menu.size(), 9u);

    NewDesktop();
    WriteFaceFiles(*FindClockFace(7));
    platform->SetLocalTime(At(2009, 6, 15, 15, 4, 27));
    Start(7);
    EXPECT_EQ(app->digital24, 0);
    // At 15:04 in 12-hour mode a PM tile covers (226, 25), which is black otherwise.
    EXPECT_NE(app->backBuffer->GetPixel(226, 25), 0xFF000000u) << "PM tile in 12-hour mode";
    menu = ShowMenu(kCommand24Hour);
    ASSERT_NE(Find(menu, kCommand24Hour), nullptr);
    EXPECT_EQ(Find(menu, kCommand24Hour)->text, u"24時間表示");
    EXPECT_FALSE(Find(menu, kCommand24Hour)->checked);
    EXPECT_EQ(menu[2].id, UINT(kCommand24Hour)) << "right after the alarm entry";
    EXPECT_EQ(SavedInt(u"Digital24"), 1);
    // The next frame redraws the face without the AM/PM tile.
    FrameAt(At(2009, 6, 15, 15, 4, 28));
    EXPECT_EQ(app->backBuffer->GetPixel(226, 25), 0xFF000000u) << "no AM/PM tile";

    // The new desktop keeps the folders, so the saved Digital24=1 is read again at start.
    NewDesktop();
    Start(7);
    EXPECT_EQ(app->digital24, 1);
    EXPECT_TRUE(Find(ShowMenu(), kCommand24Hour)->checked);
}

TEST_F(ClockAppTest, MenuTogglesAreWrittenAtOnce) {
    Start(3);
    // The returned menu shows the state at start: top-most on, fixed position off.
    std::vector<MenuItem> menu = ShowMenu(kCommandFixedPos);
    EXPECT_TRUE(Find(menu, kCommandTopMost)->checked);
    EXPECT_FALSE(Find(menu, kCommandFixedPos)->checked);
    EXPECT_EQ(Find(menu, kCommandAutostart)->text, u"自动启动");
    EXPECT_EQ(SavedInt(u"FixedPos"), 1);

    // A fixed clock does not move and writes no position.
    platform->QueueSystemMove(50, 50);
    app->OnLButtonDown(5, 5);
    // The fallback -12345 coming back means no PosX key was written.
    EXPECT_EQ(SavedInt(u"PosX"), -12345);

    ShowMenu(kCommandTopMost);
    EXPECT_EQ(SavedInt(u"TopMost"), 0);
    EXPECT_FALSE(platform->Window(app->hWnd)->topMost);
    ShowMenu(kCommandTrayIcon);
    EXPECT_EQ(SavedInt(u"TrayIcon"), 0);
    EXPECT_FALSE(platform->Tray(app->hWnd).has_value());
    ShowMenu(kCommandAlarmEnable);
    EXPECT_EQ(SavedInt(u"AlermEnable0"), 1);
    EXPECT_TRUE(Find(ShowMenu(), kCommandAlarmEnable)->checked);

    // The tray's right button brings the clock forward and opens the menu.
    std::size_t menus = platform->Menus().size();
    // The tray's menu also takes a queued choice; 0 closes it with nothing chosen.
    platform->QueueMenuChoice(0);
    app->OnTrayNotify(kTrayIconId, WM_RBUTTONDOWN);
    EXPECT_EQ(platform->Menus().size(), menus + 1);

    ShowMenu(kCommandExit);
    EXPECT_FALSE(platform->IsWindow(app->hWnd));
}

TEST_F(ClockAppTest, OneFacesAutostartEntryRemovesTheOthers) {
    Start(1);
    // Enabling autostart asks for confirmation, answered yes in advance.
    platform->QueueMessageBoxAnswer(IDYES);
    ShowMenu(kCommandAutostart);
    ASSERT_TRUE(fs::exists(Autostart(1)));

    NewDesktop();
    Start(6);
    // Face 1's entry does not make face 6 show "cancel".
    EXPECT_EQ(Find(ShowMenu(), kCommandAutostart)->text, u"自动启动") << "face 6 has none";
    platform->QueueMessageBoxAnswer(IDYES);
    ShowMenu(kCommandAutostart);
    EXPECT_TRUE(fs::exists(Autostart(6)));
    EXPECT_FALSE(fs::exists(Autostart(1)));
    EXPECT_EQ(Find(ShowMenu(), kCommandAutostart)->text, u"取消自动启动");
}

// The peer window stands for the clock already running: when asked to close it releases the
// instance lock, which lets the new start proceed.
TEST_F(ClockAppTest, StartingAFaceClosesTheRunningOne) {
    const char16_t* lock = u"SEM_Lumi_DTA_CLOCK";
    platform->HoldInstanceLockElsewhere(lock);
    bool closed = false;
    platform->AddPeerWindow(u"Lumi_DTA_Clock", u"Lumi☆时钟", [&] {
        closed = true;
        platform->ReleaseInstanceLockElsewhere(lock);
    });
    Start(5);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(platform->Window(app->hWnd)->visible);

    // A clock that never lets go: 51 attempts 100 ms apart, then no start.
    NewDesktop();
    platform->HoldInstanceLockElsewhere(lock);
    // Init is called directly because Start expects it to return 1.
    app.reset(static_cast<CApp*>(CreateClockApp(2)));
    EXPECT_EQ(app->Init(nullptr, SW_SHOW), 0);
    EXPECT_GE(platform->Elapsed(), 5100u);
    EXPECT_EQ(app->hWnd, nullptr);
}
