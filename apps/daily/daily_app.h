// LumiDaily's application object: a tear-off calendar page per day, with
// the date written onto it, stepped by day and month, sliding the old page
// away when the date changes.
#pragma once

#include "calendar/calendar_rules.h"
#include "daily_date.h"
#include "daily_profile.h"
#include "imaging/surface.h"
#include "scene/sprite_manager.h"
#include "shell/app_base.h"
#include "shell/desktop_integration.h"
#include "sound/memory_sound.h"

#include <memory>

namespace daily {

// These ids lie inside the 10000-10009 range of kButtonSheet, and ShowButtons, HideButtons and
// OnControlEvent find the buttons by them.
inline constexpr int kTodayButton = 10000;
inline constexpr int kPreviousDayButton = 10001;
inline constexpr int kNextDayButton = 10002;

// Picks where Compose moves the outgoing page: left, right, or down at half speed.
enum SlideDirection { kSlideForward = 0, kSlideBack = 1, kSlideToToday = 2 };

class CApp : public CAppBase {
public:
    CApp();
    ~CApp() override;

    int CreateMainWindow(HINSTANCE instance, int showCommand) override;
    void OnExit() override;
    void OnPaint(HDC dc) override;
    void OnLButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnFrame() override;
    void OnContextMenu(int x, int y) override;
    int OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTrayNotify(WPARAM wParam, LPARAM lParam) override;
    void OnControlEvent(CSprite* control, int controlId, int eventCode, int value,
                        CControlManager* manager) override;

    // Arguments come as day, year, month; the picture file depends on month and day alone.
    void LoadDayPicture(int day, int year, int month);
    void ChangeDate(DailyDate date, int direction);
    void ShowButtons();
    void HideButtons();

    DailyDate Shown() const { return shown_; }
    int SlideOffset() const { return slideOffset_; }
    int SlideOpacity() const { return slideOpacity_; }
    int SlideDirectionNow() const { return slideDirection_; }
    bool ButtonsVisible() const { return buttonsVisible_ != 0; }
    CSurface* DayPicture() const { return dayPicture_.get(); }
    CDesktopIntegration& Desktop() { return desktop_; }
    C2DManager* Scene() const { return scene_.get(); }

private:
    void SetCalendarMonth();
    void Compose();
    void ShowPopupMenu(int x, int y);

    CDesktopIntegration desktop_;
    // All three are kPageWidth by kPageHeight, and previousPicture_ holds the page being slid
    // away.
    std::unique_ptr<CSurface> backBuffer_;
    std::unique_ptr<CSurface> dayPicture_;
    std::unique_ptr<CSurface> previousPicture_;
    std::unique_ptr<CSurface> weekdayImage_;
    std::unique_ptr<C2DManager> scene_;
    std::unique_ptr<CMemorySound> clickSound_;
    // Loaded as ANSI text and used to build dayCodes_ for the shown month.
    CTabDataBase holidays_;
    DayCodes dayCodes_{};
    // Set directly only in CreateMainWindow; later changes go through ChangeDate.
    DailyDate shown_;
    // Holds -1 when no slide runs; otherwise it is the old page's distance in pixels, growing by 8
    // each frame.
    int slideOffset_ = -1;
    // Starts at 300, above the drawable 255, and is clamped when drawn.
    int slideOpacity_ = 0;
    int slideDirection_ = kSlideForward;
    // Holds 1 while the buttons are shown; ShowButtons sets it and HideButtons clears it.
    int buttonsVisible_ = 0;
};

} // namespace daily

// The daily calendar's application, ready for RunApplication.
CAppBase* CreateDailyApp();
