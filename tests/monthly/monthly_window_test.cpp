/*
 * Exercises the monthly calendar app end to end on the fake platform. Each test seeds the scratch
 * folder with memo files or a settings ini, calls Start with a fixed date, then posts clicks,
 * double clicks, pointer moves and context-menu requests for Pump to deliver. Results are read
 * from the last drawn frame, the fake window and tray, the settings ini, the memo files, and the
 * recorded menus and message boxes. Menu choices, dialog scripts and message-box answers are
 * queued before the message that opens them is pumped.
 */
#include "data/profile.h"
#include "monthly/day_grid.h"
#include "monthly/month_picture.h"
#include "monthly/monthly_menu.h"
#include "monthly_fixture.h"
#include "platform/headless/headless_dialog_session.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kRgb = 0xFFFFFF;

// Drops alpha so that an ARGB constant compares with Pixel, which returns only the low 24 bits.
std::uint32_t Grid(std::uint32_t colour) {
    return colour & kRgb;
}

// --- Start-up ------------------------------------------------------------------

TEST_F(MonthlyTest, WithoutSettingsOpensCentredTopMostWithTrayIconAndDrawsTheMonth) {
    ASSERT_EQ(Start(2009, 7, 5), 1);
    const auto* window = platform.Window(app->hWnd);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, u"Lumi☆月历");
    EXPECT_EQ(window->style, DWORD(WS_POPUP | WS_SYSMENU));
    EXPECT_EQ(window->exStyle, DWORD(WS_EX_TOOLWINDOW));
    // The window is centred on the 1920×1080 screen: 775 = (1920 − 369) / 2 rounded down, and 429
    // = (1080 − 222) / 2.
    EXPECT_EQ(window->rect, (RECT{775, 429, 775 + 369, 429 + 222}));
    EXPECT_TRUE(window->visible);
    EXPECT_TRUE(window->topMost);
    ASSERT_TRUE(platform.Tray(app->hWnd).has_value());
    EXPECT_EQ(platform.Tray(app->hWnd)->tip, u"Lumi☆月历");
    EXPECT_FALSE(std::filesystem::exists(SettingsIni())) << "nothing is saved at start";

    // The first frame exists before the window is shown.
    ASSERT_FALSE(platform.Frames().empty());
    EXPECT_EQ(ShownYear(7), 2009);
    EXPECT_EQ(Pixel(5, 120), Grid(MonthColour(7)));
    POINT today = DayPoint(2009, 7, 5);
    // July 5, 2009 is today, so its cell carries the highlight tint. Monday the 6th carries the
    // ordinary weekday tint.
    EXPECT_EQ(Pixel(today.x, today.y), kHighlightTint);
    POINT monday = DayPoint(2009, 7, 6);
    EXPECT_EQ(Pixel(monday.x, monday.y), kWeekdayTint);
}

TEST_F(MonthlyTest, ASecondInstanceEndsWithoutAWindow) {
    // With the instance lock held elsewhere, Init returns 0 and no window ever enters the z-order.
    platform.HoldInstanceLockElsewhere(u"SEM_Lumi_CALENDAR");
    EXPECT_EQ(Start(2009, 7, 5), 0);
    EXPECT_TRUE(platform.ZOrder().empty());
}

// --- Month picture, grid and hit test -------------------------------------------

// The model and its drawing helpers without the window.
class MonthModelTest : public MonthlyTest {
protected:
    // CMGFile is initialised with null arguments so the drawing helpers can run without a started
    // app.
    MonthModelTest() { file.Init(nullptr, nullptr); }
    CMGFile file;
};

// copiedCells is how many of the first three sixth-row cells receive the fifth row's strip. August
// 2009 starts on a Saturday (column 6), so its 31 days fill cells 6 to 36 and cells 35 and 36
// spill into a sixth row, giving 2. April 2011 starts on a Friday (column 5) and its 30 days end
// at cell 34, giving 0.
TEST_F(MonthModelTest, MonthsReachingASixthRowGetTheirLastCellsCopiedDown) {
    struct Case {
        int year;
        int month;
        int copiedCells;
    } cases[] = {
        {2009, 8, 2}, // Saturday, 31 days
        {2012, 9, 1}, // Saturday, 30 days
        {2010, 1, 1}, // Friday, 31 days
        {2011, 4, 0}, // Friday, 30 days
        {2020, 2, 0}, // Saturday, 29 days: February never needs a sixth row
        {2009, 7, 0},
    };
    for (const Case& c : cases) {
        CCalender calendar;
        calendar.SetMonth(c.year, c.month, -1);
        CSurface background;
        background.Create(kWindowWidth, kWindowHeight);
        LoadMonthPicture(&background, calendar, c.month);
        for (int cell = 0; cell < 3; ++cell) {
            std::uint32_t expected = cell < c.copiedCells ? kFifthRowColour : MonthColour(c.month);
            EXPECT_EQ(background.GetPixel(kGridX + 25 * cell + 12, kSixthRowY + 9), expected)
                << c.year << "-" << c.month << " cell " << cell;
        }
        // y + 19 lies just below the 18 copied rows, so it must still show the background.
        EXPECT_EQ(background.GetPixel(kGridX + 12, kSixthRowY + 19), MonthColour(c.month))
            << "18 rows are copied";
    }
}

TEST_F(MonthModelTest, HitTestStartsFourPixelsAboveTheDrawnGrid) {
    CCalender july; // starts on a Wednesday
    july.SetMonth(2009, 7, -1);
    CCalender february; // 2012: a leap year starting on a Wednesday
    february.SetMonth(2012, 2, -1);
    // In these cases a cell is 24 pixels wide and 27 tall, measured from kGridHitY. July 2009 puts
    // the 1st in column 3. Its 31st is cell 33, column 5 of row 4, and column 6 of that row would
    // be cell 34, past the month, so it gives -1. February 2012 puts the 29th at cell 31. kGridX +
    // 169 lies past the seven columns' 168 pixels.
    struct Case {
        const CCalender& calendar;
        int x;
        int y;
        int day;
    } cases[] = {
        {july, kGridX + 3 * 24, kGridHitY, 1},
        {july, kGridX + 3 * 24, kGridY - 1, 1}, // above the drawn numeral
        {july, kGridX + 3 * 24, kGridHitY - 1, -1},
        {july, kGridX + 3 * 24 - 1, kGridHitY, -1}, // Tuesday before the 1st
        {july, kGridX + 4 * 24 + 23, kGridHitY + 4 * 27 + 26, 30},
        {july, kGridX + 5 * 24, kGridHitY + 4 * 27, 31},
        {july, kGridX + 6 * 24, kGridHitY + 4 * 27, -1},
        {july, kGridX + 169, kGridHitY, -1},
        {february, kGridX + 3 * 24, kGridHitY + 4 * 27, 29},
        {february, kGridX + 4 * 24, kGridHitY + 4 * 27, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayAt(c.calendar, c.x, c.y), c.day) << c.x << "," << c.y;
    }
}

TEST_F(MonthlyTest, GridShowsBackingsMemoMarksAndNumeralsTogether) {
    // Memos on Monday the 20th (a holiday) and on Tuesday the 21st.
    WriteUtf16(MemoFile(2009, 7), u"20\t0\t0\t0\t0\tswim\r\n21\t0\t0\t0\t0\t\r\n");
    ASSERT_EQ(Start(2009, 7, 1), 1);
    auto cellOrigin = [](int day) {
        POINT centre = DayPoint(2009, 7, day);
        return POINT{centre.x - 12, centre.y - 10};
    };
    // Each case samples three points measured from the cell origin. (10, 10) is on the numeral,
    // (2, 18) is inside the backing, and (22, 2) is where the memo mark covers the backing. The
    // 19th, a Sunday without a memo, still shows a backing. The 21st's memo has empty text but
    // still gets a mark.
    struct Case {
        int day;
        bool backing;
        bool mark;
    } cases[] = {{20, true, true}, {21, false, true}, {19, true, false}, {22, false, false}};
    for (const Case& c : cases) {
        POINT o = cellOrigin(c.day);
        EXPECT_EQ(Pixel(o.x + 10, o.y + 10), kWeekdayTint) << c.day;
        EXPECT_EQ(Pixel(o.x + 2, o.y + 18), c.backing ? Grid(kBackingColour) : Grid(MonthColour(7)))
            << c.day;
        EXPECT_EQ(Pixel(o.x + 22, o.y + 2), c.mark      ? Grid(kMarkColour)
                                            : c.backing ? Grid(kBackingColour)
                                                        : Grid(MonthColour(7)))
            << c.day;
    }
}

// --- Clicks on days -------------------------------------------------------------

TEST_F(MonthlyTest, ASundayWithoutMemoStartsADragThatSavesThePosition) {
    ASSERT_EQ(Start(2009, 7, 1), 1);
    // The queued system move stands in for the drag that the click starts. Moving 30 right and 20
    // up turns the centred 775, 429 into 805, 409, the values saved as PosX and PosY.
    platform.QueueSystemMove(30, -20);
    Click(DayPoint(2009, 7, 5));
    Pump(100);
    EXPECT_EQ(platform.Window(app->hWnd)->rect.left, 805);
    EXPECT_EQ(Pixel(kPopupX + 5, 5), Grid(MonthColour(7))) << "no popup";
    CMGFile& file = app->file;
    EXPECT_EQ(GetPrivateProfileInt(file.AppName(), u"PosX", 0, file.SettingsIni()), 805);
    EXPECT_EQ(GetPrivateProfileInt(file.AppName(), u"PosY", 0, file.SettingsIni()), 409);
}

class DayPopupTest : public MonthlyTest {
protected:
    // Where glyphs of a colour were drawn inside a rectangle of the popup:
    // the leftmost and rightmost x in window coordinates, or {-1, -1}.
    std::pair<int, int> Ink(RECT rect, std::uint32_t colour) const {
        // Scans every pixel of the rectangle, which is given relative to the popup at kPopupX,
        // kPopupY, and keeps the extreme x values of matching pixels. The first match replaces the
        // -1.
        std::pair<int, int> span{-1, -1};
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = kPopupX + rect.left; x < kPopupX + rect.right; ++x) {
                if (Pixel(x, kPopupY + y) == (colour & kRgb)) {
                    span.first = span.first < 0 ? x : std::min(span.first, x);
                    span.second = std::max(span.second, x);
                }
            }
        }
        return span;
    }
    std::pair<int, int> Label() const { return Ink(kPopupLabelRect, kLabelColour); }
    std::pair<int, int> MemoText() const { return Ink(kPopupMemoRect, kMemoTextColour); }
};

TEST_F(DayPopupTest, AHolidayShowsOnlyItsLabelEndingAtTheRightEdge) {
    ASSERT_EQ(Start(2009, 7, 1), 1);
    Click(DayPoint(2009, 7, 20));
    Pump(100);
    EXPECT_EQ(Pixel(kPopupX + 5, 5), Grid(kPopupColour));
    auto label = Label();
    ASSERT_GE(label.first, 0) << "label drawn";
    // The label's right end must fall past kPopupX + 262 without passing the label area's right
    // limit, which means the text is right-aligned.
    EXPECT_GT(label.second, kPopupX + 262);
    EXPECT_LE(label.second, kPopupX + 20 + kPopupLabelRight);
    EXPECT_EQ(MemoText().first, -1);

    // A click off the days hides it again (and starts a drag).
    Click(POINT{5, 120});
    Pump(100);
    EXPECT_EQ(Pixel(kPopupX + 5, 5), Grid(MonthColour(7)));
}

TEST_F(DayPopupTest, AMemoOnAHolidayShowsBoth) {
    // In the file, \n stands for a line break inside a memo, as the editor test further down
    // shows.
    WriteUtf16(MemoFile(2009, 7), u"20\t0\t0\t0\t0\tswim\\nrun\r\n");
    ASSERT_EQ(Start(2009, 7, 1), 1);
    Click(DayPoint(2009, 7, 20));
    Pump(100);
    EXPECT_GE(Label().first, 0);
    auto memo = MemoText();
    EXPECT_EQ(memo.first, kPopupX + 20 + 1) << "memo text starts at the rectangle's left";
}

TEST_F(DayPopupTest, ShowTodayFadesTodaysMemoIn) {
    WriteUtf16(MemoFile(2009, 7), u"5\t0\t0\t0\t0\tdentist\r\n");
    WriteBytes(SettingsIni(), "[LumiMonthly]\r\nShowToday=1\r\n");
    ASSERT_EQ(Start(2009, 7, 5), 1);
    // Only the blue channel is sampled, once before pumping and then after each of 20 frames of 33
    // ms. It must never fall while going from the month colour to the popup colour, and must take
    // at least 12 distinct values along the way.
    std::vector<std::uint32_t> blues{Pixel(kPopupX + 5, 5) & 0xFF};
    for (int frame = 0; frame < 20; ++frame) {
        Pump(33);
        blues.push_back(Pixel(kPopupX + 5, 5) & 0xFF);
    }
    EXPECT_EQ(blues.front(), MonthColour(7) & 0xFF) << "the first frame has no popup";
    EXPECT_EQ(blues.back(), kPopupColour & 0xFF);
    // Fifteen steps of rising opacity between.
    EXPECT_TRUE(std::is_sorted(blues.begin(), blues.end()));
    std::vector<std::uint32_t> distinct(blues);
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GE(distinct.size(), 12u);
}

TEST_F(DayPopupTest, ShowTodayWithoutAMemoShowsNothing) {
    WriteBytes(SettingsIni(), "[LumiMonthly]\r\nShowToday=1\r\n");
    // The 20th is a holiday but has no memo. Since nothing appears, ShowToday shows only memos.
    ASSERT_EQ(Start(2009, 7, 20), 1); // a holiday, but no memo
    Pump(33 * 20);
    EXPECT_EQ(Pixel(kPopupX + 5, 5), Grid(MonthColour(7)));
}

// --- Buttons and month navigation -----------------------------------------------

class MonthButtonsTest : public MonthlyTest {
protected:
    // Moves the fake cursor and also posts a matching mouse move, then pumps so that the buttons
    // can react.
    void PointerAt(POINT client) {
        POINT screen = client;
        platform.ClientToScreen(app->hWnd, &screen);
        platform.SetCursorPos(screen);
        Post(WM_MOUSEMOVE, client.x, client.y);
        Pump(70);
    }
    void Press(int button) {
        // Button ids run consecutively from kPrevButtonId, which turns an id into an index into
        // kButtonCentres.
        POINT centre = kButtonCentres[button - kPrevButtonId];
        PointerAt(centre);
        Click(centre);
        Pump(70);
    }
};

TEST_F(MonthButtonsTest, ButtonsShowOnPointerAndHideWhenItLeaves) {
    ASSERT_EQ(Start(2009, 7, 5), 1);
    // (16, 204), (48, 212) and (80, 204) lie in the three button areas. Before any pointer
    // movement they show the background.
    EXPECT_EQ(Pixel(16, 204), Grid(MonthColour(7)));
    PointerAt(POINT{200, 20});
    EXPECT_EQ(Pixel(16, 204), Grid(ButtonColour(0, 0)));
    EXPECT_EQ(Pixel(48, 212), Grid(ButtonColour(1, 0)));
    EXPECT_EQ(Pixel(80, 204), Grid(ButtonColour(2, 0)));
    // Only the cursor position changes and no message is posted, yet after pumping the buttons are
    // hidden again.
    platform.SetCursorPos(POINT{10, 10});
    Pump(70);
    EXPECT_EQ(Pixel(16, 204), Grid(MonthColour(7)));
}

TEST_F(MonthButtonsTest, NavigationWrapsTheYearAndTodayIsHighlightedAgain) {
    ASSERT_EQ(Start(2010, 1, 15), 1);
    // Audio up to now is advanced and cleared, so any non-zero sample later can only come from the
    // button click.
    platform.Audio().Advance(100);
    platform.Audio().ClearOutput();
    Press(kPrevButtonId);
    // Going back from January 2010 wraps to December 2009.
    EXPECT_EQ(Pixel(5, 120), Grid(MonthColour(12)));
    EXPECT_EQ(ShownYear(12), 2009);
    platform.Audio().Advance(40);
    const auto& output = platform.Audio().Output();
    EXPECT_TRUE(std::any_of(output.begin(), output.end(), [](std::int16_t s) { return s != 0; }))
        << "the click sounds";

    Press(kNextButtonId);
    EXPECT_EQ(Pixel(5, 120), Grid(MonthColour(1)));
    EXPECT_EQ(ShownYear(1), 2010);
    POINT today = DayPoint(2010, 1, 15);
    EXPECT_EQ(Pixel(today.x, today.y), kHighlightTint);

    Press(kNextButtonId);
    EXPECT_EQ(Pixel(5, 120), Grid(MonthColour(2)));
    // Today jumps back from February to January 2010, and the 15th is highlighted again.
    Press(kTodayButtonId);
    EXPECT_EQ(Pixel(5, 120), Grid(MonthColour(1)));
    EXPECT_EQ(Pixel(today.x, today.y), kHighlightTint);

    // The menu's month commands step the same way.
    platform.QueueMenuChoice(kCmdPrevMonth);
    ContextMenu(POINT{5, 120});
    Pump(70);
    EXPECT_EQ(ShownYear(12), 2009);
    platform.QueueMenuChoice(kCmdNextMonth);
    ContextMenu(POINT{5, 120});
    Pump(70);
    EXPECT_EQ(ShownYear(1), 2010);
}

// --- Memo editing and deletion ----------------------------------------------------

TEST_F(MonthlyTest, DoubleClickEditsTheMemoAndWritesTheMonthFile) {
    ASSERT_EQ(Start(2009, 7, 1), 1);
    // Dialog 129 opens with the clicked date's year, month and day and an empty memo field. The
    // typed CR LF is stored as the two characters \n, and the tab as a space, because tabs
    // separate the fields of a memo line.
    platform.QueueDialogScript([](HeadlessDialogSession& dialog) {
        EXPECT_EQ(dialog.TemplateId(), 129);
        EXPECT_EQ(dialog.Text(1001), u"2009");
        EXPECT_EQ(dialog.Text(1002), u"7");
        EXPECT_EQ(dialog.Text(1003), u"10");
        EXPECT_EQ(dialog.Text(1005), u"");
        dialog.Type(1005, u"milk\r\numbrella\tcoat");
        dialog.Click(IDOK);
    });
    Post(WM_LBUTTONDBLCLK, DayPoint(2009, 7, 10).x, DayPoint(2009, 7, 10).y);
    Pump(100);
    EXPECT_EQ(ReadUtf16(MemoFile(2009, 7)), u"10\t0\t0\t0\t0\tmilk\\numbrella coat\r\n");
    EXPECT_EQ(Pixel(kPopupX + 5, 5), Grid(kPopupColour)) << "the popup shows the new memo";

    // Opened again, the text comes back in lines; Cancel stores nothing.
    std::filesystem::remove(MemoFile(2009, 7));
    platform.QueueDialogScript([](HeadlessDialogSession& dialog) {
        EXPECT_EQ(dialog.Text(1005), u"milk\r\numbrella coat");
        dialog.Cancel();
    });
    Post(WM_LBUTTONDBLCLK, DayPoint(2009, 7, 10).x, DayPoint(2009, 7, 10).y);
    Pump(100);
    EXPECT_FALSE(std::filesystem::exists(MemoFile(2009, 7)));
}

TEST_F(MonthlyTest, AMemoThatCannotBeSavedIsToldAndStaysForTheSession) {
    ASSERT_EQ(Start(2009, 7, 1), 1);
    // A folder in the file's place makes every write fail, as a read-only
    // folder or a full disk would.
    std::filesystem::create_directories(MemoFile(2009, 7));
    // Queues a script that checks the prefilled text, types the new text and presses OK, then
    // double-clicks the 10th.
    auto edit = [this](std::u16string expected, std::u16string typed) {
        platform.QueueDialogScript([expected, typed](HeadlessDialogSession& dialog) {
            EXPECT_EQ(dialog.Text(1005), expected);
            dialog.Type(1005, typed);
            dialog.Click(IDOK);
        });
        Post(WM_LBUTTONDBLCLK, DayPoint(2009, 7, 10).x, DayPoint(2009, 7, 10).y);
        Pump(100);
    };
    edit(u"", u"milk");
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].caption, u"错误");
    EXPECT_EQ(platform.MessageBoxes()[0].text,
              u"备忘录无法保存。\n请确认保存文件夹可以写入，且磁盘有剩余空间。");
    EXPECT_EQ(platform.MessageBoxes()[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(std::filesystem::is_directory(MemoFile(2009, 7)));

    // Away to another month and back: the memo is still there.
    for (UINT command : {kCmdNextMonth, kCmdPrevMonth}) {
        platform.QueueMenuChoice(command);
        ContextMenu(POINT{5, 120});
        Pump(70);
    }
    ASSERT_EQ(ShownYear(7), 2009);
    // Once the directory is removed, the next save succeeds.
    std::filesystem::remove(MemoFile(2009, 7));
    edit(u"milk", u"milk and eggs");
    EXPECT_EQ(platform.MessageBoxes().size(), 1u) << "a save that works is not reported";
    EXPECT_EQ(ReadUtf16(MemoFile(2009, 7)), u"10\t0\t0\t0\t0\tmilk and eggs\r\n");
}

TEST_F(MonthlyTest, TheIconNumberSurvivesTheEditorOnlyInsideTheList) {
    // The fifth number of a line indexes a hidden list of 8 entries. After OK, 9 falls outside the
    // list and is written back as -1, while 5 survives unchanged.
    WriteUtf16(MemoFile(2009, 7), u"3\t0\t0\t0\t9\ta\r\n4\t0\t0\t0\t5\tb\r\n");
    ASSERT_EQ(Start(2009, 7, 1), 1);
    for (int day : {3, 4}) {
        platform.QueueDialogScript([](HeadlessDialogSession& dialog) {
            EXPECT_EQ(dialog.Entries(1004).size(), 8u);
            EXPECT_FALSE(dialog.Visible(1004));
            dialog.Click(IDOK);
        });
        Post(WM_LBUTTONDBLCLK, DayPoint(2009, 7, day).x, DayPoint(2009, 7, day).y);
        Pump(100);
    }
    EXPECT_EQ(ReadUtf16(MemoFile(2009, 7)), u"3\t0\t0\t0\t-1\ta\r\n4\t0\t0\t0\t5\tb\r\n");
}

TEST_F(MonthlyTest, TheMenuOffersTheDaysMemoCommandsAndDeletionAsksFirst) {
    WriteUtf16(MemoFile(2009, 7), u"10\t0\t0\t0\t0\tmilk\r\n");
    ASSERT_EQ(Start(2009, 7, 1), 1);
    POINT day10 = DayPoint(2009, 7, 10);

    // The 10th has a memo. Delete is chosen and the question is answered No, so the file stays.
    platform.QueueMenuChoice(kCmdDeleteMemo);
    platform.QueueMessageBoxAnswer(IDNO);
    ContextMenu(day10);
    Pump(100);
    ASSERT_EQ(platform.Menus().size(), 1u);
    std::vector<std::pair<UINT, std::u16string>> items;
    std::vector<UINT> checked;
    for (const MenuItem& item : platform.Menus()[0].items) {
        items.emplace_back(item.id, item.text);
        if (item.checked) {
            checked.push_back(item.id);
        }
    }
    std::vector<std::pair<UINT, std::u16string>> expected = {
        {32772, u"编辑该日备忘录(&S)..."},
        {32786, u"清除该日备忘录(&D)..."},
        {0, u""},
        {32813, u"上月"},
        {32811, u"下月"},
        {32789, u"始终最前端显示"},
        {32790, u"固定在此位置"},
        {32809, u"启动时显示今日备忘提醒"},
        {0, u""},
        {32817, u"状态栏图标显示"},
        {32819, u"自动启动"},
        {0, u""},
        {104, u"关于(&A)..."},
        {105, u"退出(&X)"},
    };
    EXPECT_EQ(items, expected);
    // Out of the box, only TopMost and TrayIcon are checked.
    EXPECT_EQ(checked, (std::vector<UINT>{32789, 32817}));
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, u"将会消除2009年07月10日的备忘录。\n确定吗？");
    EXPECT_EQ(platform.MessageBoxes()[0].caption, u"确认消除");
    EXPECT_EQ(platform.MessageBoxes()[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(std::filesystem::exists(MemoFile(2009, 7)));

    // Answering Yes deletes the month's only memo, so the whole file goes.
    platform.QueueMenuChoice(kCmdDeleteMemo);
    platform.QueueMessageBoxAnswer(IDYES);
    ContextMenu(day10);
    Pump(100);
    EXPECT_FALSE(std::filesystem::exists(MemoFile(2009, 7))) << "the last memo takes the file";
    // The offset (10, −8) from the day point is (22, 2) from the cell origin, the spot where the
    // mark was drawn.
    EXPECT_EQ(Pixel(day10.x + 10, day10.y - 8), Grid(MonthColour(7))) << "mark gone";

    // On a day without memo only "new"; off the days no memo item at all.
    ContextMenu(day10);
    ContextMenu(POINT{5, 120});
    Pump(100);
    ASSERT_EQ(platform.Menus().size(), 4u);
    EXPECT_EQ(platform.Menus()[2].items[0].text, u"新建备忘录(&S)...");
    EXPECT_EQ(platform.Menus()[2].items[1].id, 0u);
    EXPECT_EQ(platform.Menus()[3].items[0].id, UINT(kCmdPrevMonth));
}

// --- Settings commands and exit ----------------------------------------------------

TEST_F(MonthlyTest, MenuTogglesWriteTheirKeysAtOnce) {
    ASSERT_EQ(Start(2009, 7, 1), 1);
    // Each command is chosen once. The saved values are the opposite of the checked states the
    // menu test shows at start.
    for (UINT command : {kCmdTopMost, kCmdFixedPos, kCmdShowToday, kCmdTrayIcon}) {
        platform.QueueMenuChoice(command);
        ContextMenu(POINT{5, 120});
        Pump(70);
    }
    CMGFile& file = app->file;
    auto saved = [&file](const char16_t* key) {
        // -7 tells a missing key apart from a stored 0.
        return GetPrivateProfileInt(file.AppName(), key, -7, file.SettingsIni());
    };
    EXPECT_EQ(saved(u"TopMost"), 0);
    EXPECT_EQ(saved(u"FixedPos"), 1);
    EXPECT_EQ(saved(u"ShowToday"), 1);
    EXPECT_EQ(saved(u"TrayIcon"), 0);
    EXPECT_EQ(saved(u"PosX"), -7) << "the position only after a drag";
    EXPECT_FALSE(platform.Window(app->hWnd)->topMost);
    EXPECT_FALSE(platform.Tray(app->hWnd).has_value());

    // With FixedPos a click on a plain day no longer moves the window.
    platform.QueueSystemMove(30, 0);
    Click(POINT{5, 120});
    Pump(70);
    EXPECT_EQ(platform.Window(app->hWnd)->rect.left, 775);

    ContextMenu(POINT{5, 120});
    Pump(70);
    std::vector<UINT> checked;
    for (const MenuItem& item : platform.Menus().back().items) {
        if (item.checked) {
            checked.push_back(item.id);
        }
    }
    // After the toggles, only FixedPos and ShowToday remain checked.
    EXPECT_EQ(checked, (std::vector<UINT>{32790, 32809}));
}

TEST_F(MonthlyTest, ExitFromTheMenuEndsTheLoopAndReleasesEverything) {
    ASSERT_EQ(Start(2009, 7, 1), 1);
    platform.QueueMenuChoice(kCmdExit);
    ContextMenu(POINT{5, 120});
    // Limits RunMessageLoop to 5000 ms of platform time from now.
    platform.SetRunLimit(platform.Elapsed() + 5000);
    EXPECT_EQ(app->RunMessageLoop(), 0);
    EXPECT_FALSE(platform.IsWindow(app->hWnd));
    EXPECT_FALSE(platform.Tray(app->hWnd).has_value());
    // Resetting here keeps the fixture's destructor from calling OnExit a second time.
    app.reset();
}

} // namespace
