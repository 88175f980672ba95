// Window classes and records: creation, destruction, geometry, styles,
// visibility and z-order.
#include "core_platform.h"

#include <algorithm>
#include <utility>

namespace {

const char* InsertAfterName(HWND insertAfter) {
    if (insertAfter == HWND_TOPMOST) {
        return "TOPMOST";
    }
    if (insertAfter == HWND_NOTOPMOST) {
        return "NOTOPMOST";
    }
    if (insertAfter == HWND_TOP) {
        return "TOP";
    }
    return "BOTTOM";
}

} // namespace

// Borrows the driver, which must outlive this core; Attach gives the driver this core as the
// CoreEvents it reports to.
CorePlatform::CorePlatform(PlatformDriver& driver) : driver_(driver) {
    driver_.Attach(*this);
}

// Takes ownership of the driver; driver_ is bound to the object ownedDriver_ holds, so both names
// reach the same driver.
CorePlatform::CorePlatform(std::unique_ptr<PlatformDriver> driver)
    : ownedDriver_(std::move(driver)), driver_(*ownedDriver_) {
    driver_.Attach(*this);
}

CorePlatform::~CorePlatform() = default;

// Read-only lookup: nullptr for a handle that has no record, whether it never existed or was
// forgotten.
const CoreWindow* CorePlatform::Find(HWND window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

// Mutable twin of Find, used wherever the record is changed or handed to the driver.
CoreWindow* CorePlatform::Record(HWND window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

// An empty or already registered class name yields 0 and leaves the registry unchanged; otherwise
// the atom is kFirstClassAtom plus the count after insertion, so the first class gets
// kFirstClassAtom + 1.
ATOM CorePlatform::RegisterClass(const WindowClassInfo& info) {
    Log("RegisterClass", info.className, Hex{info.style});
    if (info.className.empty() || classes_.contains(info.className)) {
        return 0;
    }
    classes_[info.className] = info;
    return static_cast<ATOM>(kFirstClassAtom + classes_.size());
}

CoreWindow& CorePlatform::NewRecord(std::u16string className, std::u16string title, DWORD style,
                                    RECT rect) {
    // Handles come from a counter that only grows, so a destroyed window's handle is never handed
    // out again and cannot alias a newer record.
    auto handle = reinterpret_cast<HWND>(nextHandle_++);
    CoreWindow& record = windows_[handle];
    record.handle = handle;
    record.className = std::move(className);
    record.title = std::move(title);
    record.style = style;
    // Visibility is kept in its own field rather than as a style bit; GetWindowLongPtr merges it
    // back into the style.
    record.visible = (style & WS_VISIBLE) != 0;
    record.rect = rect;
    record.frame = DefaultFrameFor(style);
    return record;
}

HWND CorePlatform::CreateWindow(DWORD exStyle, std::u16string_view className,
                                std::u16string_view title, DWORD style, int x, int y, int width,
                                int height, HWND /*parent*/) {
    // Class settings are copied into the record at creation, so a class registered later or
    // changed afterwards does not affect existing windows.
    auto cls = classes_.find(std::u16string(className));
    if (cls == classes_.end()) {
        Log("CreateWindow", className, "failed");
        return nullptr;
    }
    int left = x == CW_USEDEFAULT ? kDefaultWindowOrigin.x : x;
    int top = x == CW_USEDEFAULT ? kDefaultWindowOrigin.y : y;
    int w = width == CW_USEDEFAULT ? kDefaultWindowWidth : width;
    int h = width == CW_USEDEFAULT ? kDefaultWindowHeight : height;
    // WS_VISIBLE is stripped so the record starts hidden; the native window is created before the
    // window is shown, and ShowWindow below then has a native window to show.
    CoreWindow& record = NewRecord(std::u16string(className), std::u16string(title),
                                   style & ~WS_VISIBLE, RECT{left, top, left + w, top + h});
    record.exStyle = exStyle;
    record.topMost = (exStyle & WS_EX_TOPMOST) != 0;
    record.windowProc = cls->second.windowProc;
    record.classStyle = cls->second.style;
    record.iconId = cls->second.iconId;
    record.backgroundBrush = cls->second.backgroundBrush;
    // The new window joins the z-order at the top of its group, top-most or not, before the driver
    // sees it.
    Raise(record);
    Log("CreateWindow", className, title, Hex{style}, Hex{exStyle}, left, top, w, h);
    HWND handle = record.handle;
    driver_.CreateNative(record);
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

bool CorePlatform::DestroyWindow(HWND window) {
    if (Find(window) == nullptr) {
        return false;
    }
    Log("DestroyWindow");
    // Owned windows go first, as on the original platform: a dialog running
    // over the window ends with it.
    std::vector<HWND> owned;
    // Handles are collected before destroying any, because each recursive DestroyWindow erases
    // records and would disturb this iteration; owned windows in turn destroy their own owned
    // windows first.
    for (const auto& [handle, record] : windows_) {
        if (record.owner == window) {
            owned.push_back(handle);
        }
    }
    for (HWND handle : owned) {
        DestroyWindow(handle);
    }
    // WM_DESTROY is sent while the record still exists, so the window procedure can still read its
    // state.
    Call(window, WM_DESTROY, 0, 0);
    // The window procedure may have destroyed the window already.
    if (Find(window) != nullptr) {
        Forget(window);
    }
    // Reports success even when the window procedure did the forgetting itself.
    return true;
}

// Requires an existing record for window (at throws otherwise). A dialog's controls are torn down
// natively and erased before the dialog itself.
void CorePlatform::Forget(HWND window) {
    if (auto run = dialogs_.find(window); run != dialogs_.end()) {
        for (HWND control : run->second.controls) {
            if (CoreWindow* record = Record(control)) {
                driver_.DestroyNative(*record);
                windows_.erase(control);
            }
        }
        run->second.controls.clear();
    }
    driver_.DestroyNative(windows_.at(window));
    windows_.erase(window);
    // Dropping the handle from the z-order, the message queue and the timed posts keeps any later
    // message from reaching a record that no longer exists.
    std::erase(zOrder_, window);
    std::erase_if(queue_, [window](const MSG& m) { return m.hwnd == window; });
    std::erase_if(timed_, [window](const TimedPost& p) { return p.message.hwnd == window; });
}

bool CorePlatform::IsWindow(HWND window) {
    return Find(window) != nullptr;
}

// Any command other than SW_HIDE shows the window. Returns the visibility before the call, not
// success. Showing marks the window invalid, so the next UpdateWindow paints it.
bool CorePlatform::ShowWindow(HWND window, int command) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    bool wasVisible = record->visible;
    record->visible = command != SW_HIDE;
    if (record->visible) {
        record->invalid = true;
    }
    Log("ShowWindow", command);
    driver_.ShowNative(*record);
    return wasVisible;
}

// WM_PAINT is sent only for an invalid window; a window already painted gets nothing.
bool CorePlatform::UpdateWindow(HWND window) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    if (record->invalid) {
        Call(window, WM_PAINT, 0, 0);
    }
    return true;
}

// The rectangle and erase flag are ignored: the whole window is marked for the next UpdateWindow.
bool CorePlatform::InvalidateRect(HWND window, const RECT* /*rect*/, bool /*erase*/) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    record->invalid = true;
    return true;
}

bool CorePlatform::MoveWindow(HWND window, int x, int y, int width, int height, bool repaint) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    // Width and height become right and bottom: (10, 20, 300, 200) gives {10, 20, 310, 220}.
    record->rect = RECT{x, y, x + width, y + height};
    if (repaint) {
        record->invalid = true;
    }
    Log("MoveWindow", x, y, width, height, repaint);
    driver_.PlaceNative(*record);
    return true;
}

// Example: with zOrder_ [T1, T2, N1, N2], T top-most and N not, raising N2 inserts it before the
// first non-top-most entry, giving [T1, T2, N2, N1]; a top-most window goes to the front. Every
// handle in zOrder_ must have a record, since at() is called for each.
void CorePlatform::Raise(CoreWindow& record) {
    std::erase(zOrder_, record.handle);
    // Top-most windows stay above the others; a window goes to the top of
    // its own group.
    auto at = zOrder_.begin();
    if (!record.topMost) {
        at = std::find_if(zOrder_.begin(), zOrder_.end(),
                          [this](HWND other) { return !windows_.at(other).topMost; });
    }
    zOrder_.insert(at, record.handle);
}

bool CorePlatform::SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                                UINT flags) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    Log("SetWindowPos", InsertAfterName(insertAfter), x, y, width, height, Hex{flags});
    // Geometry is read from the native side first, so whichever of position or size is kept
    // reflects where a window manager may have put the window. A move keeps the width and height;
    // a resize is applied after the move, from the new left and top.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        driver_.ReadGeometry(*record);
        if ((flags & SWP_NOMOVE) == 0) {
            record->rect = RECT{x, y, x + record->rect.Width(), y + record->rect.Height()};
        }
        if ((flags & SWP_NOSIZE) == 0) {
            record->rect.right = record->rect.left + width;
            record->rect.bottom = record->rect.top + height;
        }
        driver_.PlaceNative(*record);
    }
    if ((flags & SWP_NOZORDER) == 0) {
        // topMost is updated before Raise, so a window that changes group is placed at the top of
        // its new group.
        bool wasTopMost = record->topMost;
        if (insertAfter == HWND_TOPMOST) {
            record->topMost = true;
        } else if (insertAfter == HWND_NOTOPMOST) {
            record->topMost = false;
        }
        if (record->topMost != wasTopMost) {
            driver_.KeepAboveNative(*record);
        }
        if (insertAfter == HWND_BOTTOM) {
            std::erase(zOrder_, window);
            zOrder_.push_back(window);
            driver_.RestackNative(*record, false);
        } else {
            Raise(*record);
            driver_.RestackNative(*record, true);
        }
    }
    // Show and hide flags act only when visibility actually changes, so the driver is not asked to
    // repeat a state.
    if ((flags & SWP_SHOWWINDOW) != 0 && !record->visible) {
        record->visible = true;
        driver_.ShowNative(*record);
    }
    if ((flags & SWP_HIDEWINDOW) != 0 && record->visible) {
        record->visible = false;
        driver_.ShowNative(*record);
    }
    return true;
}

LONG_PTR CorePlatform::GetWindowLongPtr(HWND window, int index) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        // The stored style never holds WS_VISIBLE or WS_DISABLED; both bits are rebuilt from
        // visible and enabled.
        return static_cast<LONG_PTR>(record->style | (record->visible ? WS_VISIBLE : 0) |
                                     (record->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->exStyle);
    case GWLP_USERDATA:
        return record->userData;
    default:
        return 0;
    }
}

LONG_PTR CorePlatform::SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return 0;
    }
    // Read before any change, so for GWL_STYLE the returned value includes the old visible and
    // disabled bits.
    LONG_PTR previous = GetWindowLongPtr(window, index);
    switch (index) {
    case GWL_STYLE: {
        DWORD previousStyle = record->style;
        auto style = static_cast<DWORD>(value);
        // The visible and disabled bits are split off into their own fields, matching how
        // GetWindowLongPtr rebuilds them.
        record->style = style & ~(WS_VISIBLE | WS_DISABLED);
        record->enabled = (style & WS_DISABLED) == 0;
        Log("SetWindowLongPtr", "STYLE", Hex{style});
        // The frame is reset only when the default frame for the new style differs, so a style
        // change that leaves the default frame alone keeps whatever frame the record already
        // holds.
        if (DefaultFrameFor(previousStyle) != DefaultFrameFor(record->style)) {
            record->frame = DefaultFrameFor(record->style);
        }
        driver_.RestyleNative(*record, previousStyle);
        if (record->visible != ((style & WS_VISIBLE) != 0)) {
            record->visible = (style & WS_VISIBLE) != 0;
            driver_.ShowNative(*record);
        }
        break;
    }
    case GWL_EXSTYLE:
        // Layering and the tool hint are fixed when the window is created.
        record->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        record->userData = value;
        break;
    default:
        // An unknown index changes nothing and returns 0, like a missing window.
        return 0;
    }
    return previous;
}

bool CorePlatform::SetWindowText(HWND window, std::u16string_view text) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    record->title = text;
    Log("SetWindowText", text);
    driver_.RetitleNative(*record);
    return true;
}

std::u16string CorePlatform::GetWindowText(HWND window) {
    const CoreWindow* record = Find(window);
    return record == nullptr ? std::u16string() : record->title;
}

// Screen point of the client area's top-left: window origin plus the frame's left and top. A
// control's rectangle is relative to its dialog's client area, so the dialog's origin is added:
// dialog at (100, 50) with frame left 4 and top 24 gives (104, 74), and a control at (10, 8) with
// no frame lands at (114, 82).
POINT CorePlatform::ClientOrigin(CoreWindow& record) {
    driver_.ReadGeometry(record);
    POINT origin{record.rect.left + record.frame.left, record.rect.top + record.frame.top};
    if (CoreWindow* dialog = record.IsControl() ? Record(record.dialog) : nullptr) {
        POINT dialogOrigin = ClientOrigin(*dialog);
        origin.x += dialogOrigin.x;
        origin.y += dialogOrigin.y;
    }
    return origin;
}

bool CorePlatform::GetWindowRect(HWND window, RECT* rect) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    driver_.ReadGeometry(*record);
    *rect = record->rect;
    // A control's stored rectangle is dialog-relative; it is shifted to screen coordinates by the
    // dialog's client origin.
    if (record->IsControl()) {
        POINT origin = ClientOrigin(*Record(record->dialog));
        *rect = RECT{rect->left + origin.x, rect->top + origin.y, rect->right + origin.x,
                     rect->bottom + origin.y};
    }
    return true;
}

bool CorePlatform::GetClientRect(HWND window, RECT* rect) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    driver_.ReadGeometry(*record);
    const RECT& frame = record->frame;
    *rect = RECT{0, 0, std::max(0, record->rect.Width() - frame.left - frame.right),
                 std::max(0, record->rect.Height() - frame.top - frame.bottom)};
    return true;
}

// direction is +1 to add the client origin (client to screen) or -1 to subtract it (screen to
// client).
bool CorePlatform::ShiftByClientOrigin(HWND window, POINT* point, int direction) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    POINT origin = ClientOrigin(*record);
    *point = POINT{point->x + direction * origin.x, point->y + direction * origin.y};
    return true;
}

bool CorePlatform::ClientToScreen(HWND window, POINT* point) {
    return ShiftByClientOrigin(window, point, 1);
}

bool CorePlatform::ScreenToClient(HWND window, POINT* point) {
    return ShiftByClientOrigin(window, point, -1);
}
