// LumiDaily's rows of the shared tables: its window, desktop behaviour and
// menu commands, and its button sheet.
#pragma once

#include "platform/win32_constants.h"
#include "scene/button_sheet_profile.h"
#include "shell/desktop_profile.h"

namespace daily {

// The page size is also the window size in kDesktopProfile and the size of every page surface.
inline constexpr int kPageWidth = 320;
inline constexpr int kPageHeight = 184;

// Popup-menu commands.
inline constexpr int kCommandPreviousMonth = 32772;
inline constexpr int kCommandNextMonth = 32774;
inline constexpr int kCommandTopMost = 32776;
inline constexpr int kCommandFixedPos = 32778;
inline constexpr int kCommandTrayIcon = 32780;
inline constexpr int kCommandAutostart = 32782;
inline constexpr int kCommandAbout = 104;
inline constexpr int kCommandExit = 105;

// The command list names the popup entries other than the month steps; CApp::OnCommand tries
// desktop_.OnMenuCommand before its own month cases.
inline const DesktopProfile kDesktopProfile{kPageWidth,
                                            kPageHeight,
                                            WS_EX_LAYERED | WS_EX_TOOLWINDOW,
                                            nullptr,
                                            u"Lumi☆日历",
                                            u"SEM_Lumi_DAILY_CAL",
                                            false,
                                            u"Lumi☆日历.lnk",
                                            0,
                                            1,
                                            32,
                                            32,
                                            u"OK",
                                            {kCommandAbout, kCommandExit, kCommandTopMost,
                                             kCommandFixedPos, kCommandTrayIcon,
                                             kCommandAutostart}};

// The cell offsets 0, 32 and 64 match those CreateMainWindow gives each button, and the id range
// 10000-10009 holds kTodayButton, kPreviousDayButton and kNextDayButton.
inline const ButtonSheetProfile kButtonSheet{u"cal_button01.mg",         32,    32,
                                             {{0, 0}, {0, 32}, {0, 64}}, 10000, 10009};

} // namespace daily
