// The core's record of a window: a program's top-level window, a dialog or
// one of a dialog's controls. Drivers read it to make the native window
// match, and write back only what the native side decides (geometry a
// window manager chose, the frame it drew).
#pragma once

#include "platform/dialog_template.h"
#include "platform/win32_constants.h"
#include "platform/win32_types.h"

#include <cstdint>
#include <string>
#include <vector>

// Handles are small integers from here on, as on the original platform.
inline constexpr std::uintptr_t kFirstWindowHandle = 0x100;
// RegisterClass answers atoms from the application range.
inline constexpr ATOM kFirstClassAtom = 0xC000;
// WM_SYSCOMMAND's low four bits are the system's own.
inline constexpr WPARAM kSystemCommandMask = 0xFFF0;
// A captioned window's frame until the native side tells otherwise: left,
// top (borders and title bar), right and bottom widths.
inline constexpr RECT kCaptionFrameInsets{8, 31, 8, 8};
// CW_USEDEFAULT's position and size.
inline constexpr POINT kDefaultWindowOrigin{100, 100};
inline constexpr int kDefaultWindowWidth = 640;
inline constexpr int kDefaultWindowHeight = 480;

// What a dialog's control holds besides the text and flags of its record.
struct ControlState {
    const DialogControl* control = nullptr;
    UINT checked = BST_UNCHECKED;
    std::vector<std::u16string> entries;
    int selection = CB_ERR;
};

// A running dialog: its procedure and controls, and how it ended.
struct DialogRun {
    const DialogTemplate* dialog = nullptr;
    DLGPROC procedure = nullptr;
    bool ended = false;
    std::intptr_t result = 0;
    std::vector<HWND> controls; // in template order
};

struct CoreWindow {
    HWND handle = nullptr;
    std::u16string className;
    UINT classStyle = 0;
    int iconId = IDI_APPLICATION;
    bool backgroundBrush = true;
    WNDPROC windowProc = nullptr;
    std::u16string title;
    DWORD style = 0; // as given; visibility is kept in `visible`
    DWORD exStyle = 0;
    // Outer rectangle: screen coordinates for a top-level window, the
    // dialog's client coordinates for a control.
    RECT rect;
    RECT frame; // left, top, right and bottom widths around the client area
    bool visible = false;
    bool enabled = true;
    bool topMost = false;
    bool invalid = false; // needs WM_PAINT
    LONG_PTR userData = 0;
    HWND owner = nullptr;  // the window a dialog runs over
    HWND dialog = nullptr; // a control's dialog
    ControlState controlState;

    RECT FrameInsets() const { return frame; }
    bool IsLayered() const { return (exStyle & WS_EX_LAYERED) != 0; }
    bool IsControl() const { return dialog != nullptr; }
    const DialogControl* Control() const { return controlState.control; }
};

// The frame a style implies before the native side knows better: a
// captioned window has a title bar and borders, a popup has none.
inline RECT DefaultFrameFor(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION ? kCaptionFrameInsets : RECT{};
}
