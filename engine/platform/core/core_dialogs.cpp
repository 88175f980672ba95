// Dialog runs built from their descriptions: the records of the dialog and
// its controls, the control state the program and the user change, and the
// notifications that reach the dialog procedure.
#include "core_modal.h"

#include "base/text16.h"
#include "base/text_to_int.h"

#include <algorithm>
#include <string>

namespace {

// A dialog's frame: a title bar, no side borders.
constexpr RECT kDialogFrameInsets{0, 31, 0, 0};
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr const char16_t* kDialogClass = u"#32770";

// Win32 class names for the control records. Every kind not listed, including all the button
// kinds, becomes a Button.
const char16_t* ControlClass(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
        return u"Edit";
    case ControlKind::DropDownList:
        return u"ComboBox";
    case ControlKind::Spin:
        return u"msctls_updown32";
    case ControlKind::Static:
    case ControlKind::Icon:
        return u"Static";
    default:
        return u"Button";
    }
}

// The kinds whose check state CheckDlgButton may set.
bool IsButtonLike(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultButton ||
           kind == ControlKind::RadioButton || kind == ControlKind::CheckBox;
}

// Dialog units: x in quarters of the base width, y in eighths of the base height. With units {8,
// 16}, x 10 gives 20 pixels and height 8 gives 16. The size is scaled on its own and added to the
// scaled origin, so integer truncation happens separately in each.
RECT PixelsOf(int x, int y, int width, int height, DialogBaseUnits units) {
    int left = x * units.x / 4;
    int top = y * units.y / 8;
    return RECT{left, top, left + width * units.x / 4, top + height * units.y / 8};
}

} // namespace

// Ended runs are still found here until DialogBox erases them.
const DialogRun* CorePlatform::RunningDialog(HWND dialog) const {
    auto it = dialogs_.find(dialog);
    return it == dialogs_.end() ? nullptr : &it->second;
}

bool CorePlatform::DialogRunning(HWND dialog) const {
    const DialogRun* run = RunningDialog(dialog);
    // A run counts only while it has not ended and its window record still exists.
    return run != nullptr && !run->ended && Find(dialog) != nullptr;
}

std::intptr_t CorePlatform::DialogBox(const DialogTemplate& dialog, HWND owner, DLGPROC procedure,
                                      LPARAM initParam) {
    if (procedure == nullptr) {
        return -1;
    }
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    DialogBaseUnits units = driver_.BaseUnitsOf(dialog);
    // The window sits at the owner's top-left, sized to the client plus the frame insets, so the
    // title bar adds 31 pixels of height.
    RECT client = PixelsOf(0, 0, dialog.width, dialog.height, units);
    CoreWindow& record = NewRecord(
        kDialogClass, dialog.caption, kDialogStyle,
        RECT{ownerRect.left, ownerRect.top,
             ownerRect.left + client.Width() + kDialogFrameInsets.left + kDialogFrameInsets.right,
             ownerRect.top + client.Height() + kDialogFrameInsets.top + kDialogFrameInsets.bottom});
    record.frame = kDialogFrameInsets;
    record.visible = true;
    record.owner = owner;
    HWND window = record.handle;
    Log("DialogBox", dialog.id, dialog.caption);

    DialogRun run{&dialog, procedure, false, 0, {}};
    std::vector<CoreWindow*> controls;
    for (const DialogControl& control : dialog.controls) {
        CoreWindow& item =
            NewRecord(ControlClass(control.kind), control.text,
                      (control.styles & kControlHidden) != 0 ? 0 : WS_VISIBLE,
                      PixelsOf(control.x, control.y, control.width, control.height, units));
        item.dialog = window;
        item.controlState.control = &control;
        run.controls.push_back(item.handle);
        controls.push_back(&item);
    }
    // The run is stored before any message is sent, so EndDialog or GetDlgItem called during
    // WM_SETFONT or WM_INITDIALOG already finds it.
    dialogs_[window] = std::move(run);
    driver_.CreateNativeDialog(*Record(window), dialog, controls);
    // Whether the owner was enabled is recorded before it is disabled, so an owner that was
    // already disabled stays disabled afterwards.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (owner != nullptr) {
        EnableWindow(owner, false);
    }

    // As on the original platform, the font arrives before WM_INITDIALOG.
    SendMessage(window, WM_SETFONT, 0, 0);
    SendMessage(window, WM_INITDIALOG, 0, initParam);
    // A procedure that ended or destroyed the dialog during WM_INITDIALOG skips the modal run
    // entirely.
    if (!dialogs_.at(window).ended && Find(window) != nullptr) {
        Modal modal(*this, {owner, window});
        driver_.RunDialog(*Record(window), modal);
        // A run abandoned, or left open by a scripted user, ends as by the
        // close box.
        if (!dialogs_.at(window).ended && Find(window) != nullptr) {
            SendMessage(window, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
        }
    }
    DialogRun& finished = dialogs_.at(window);
    if (!finished.ended) {
        // A procedure that refuses even the close box, or a dialog destroyed
        // with its owner: the run ends instead of blocking forever.
        Log("DialogNeverEnded", dialog.id);
        // The result is -1 while the window still exists, and IDCANCEL when it was destroyed.
        finished.result = Find(window) != nullptr ? -1 : IDCANCEL;
    }
    std::intptr_t result = finished.result;
    if (const CoreWindow* ended = Find(window)) {
        driver_.DialogEnded(*ended, finished);
        Forget(window);
    }
    // The run is erased only after DialogEnded has been given it, so the driver sees the final
    // result.
    dialogs_.erase(window);
    if (owner != nullptr && ownerWasEnabled) {
        EnableWindow(owner, true);
    }
    Log("DialogEnded", dialog.id, result);
    return result;
}

bool CorePlatform::EndDialog(HWND dialog, std::intptr_t result) {
    auto it = dialogs_.find(dialog);
    if (it == dialogs_.end()) {
        return false;
    }
    // This only marks the run and hides the window. DialogBox returns the stored result once its
    // run is seen to have ended. A later call before then overwrites the result.
    it->second.ended = true;
    it->second.result = result;
    if (CoreWindow* record = Record(dialog)) {
        record->visible = false;
        driver_.ShowNative(*record);
    }
    return true;
}

HWND CorePlatform::GetDlgItem(HWND dialog, int controlId) {
    auto it = dialogs_.find(dialog);
    // kNoControlId is rejected before the scan, so it never matches a control. With duplicate ids,
    // the first in template order wins.
    if (it == dialogs_.end() || controlId == kNoControlId) {
        return nullptr;
    }
    for (HWND handle : it->second.controls) {
        if (windows_.at(handle).Control()->id == controlId) {
            return handle;
        }
    }
    return nullptr;
}

CoreWindow* CorePlatform::FindControl(HWND dialog, int controlId) {
    return Record(GetDlgItem(dialog, controlId));
}

bool CorePlatform::EnableWindow(HWND window, bool enable) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    bool wasDisabled = !record->enabled;
    record->enabled = enable;
    driver_.EnableNative(*record);
    // Returns the previous disabled state, so true means the window had been disabled.
    return wasDisabled;
}

bool CorePlatform::IsWindowEnabled(HWND window) {
    const CoreWindow* record = Find(window);
    return record != nullptr && record->enabled;
}

bool CorePlatform::SetFocus(HWND window) {
    CoreWindow* record = Record(window);
    if (record == nullptr) {
        return false;
    }
    driver_.FocusNative(*record);
    return true;
}

bool CorePlatform::CheckDlgButton(HWND dialog, int controlId, UINT state) {
    CoreWindow* control = FindControl(dialog, controlId);
    // Refused for missing controls and for non-button kinds; state is stored as given.
    if (control == nullptr || !IsButtonLike(control->Control()->kind)) {
        return false;
    }
    control->controlState.checked = state;
    driver_.UpdateControlNative(*control);
    return true;
}

UINT CorePlatform::IsDlgButtonChecked(HWND dialog, int controlId) {
    CoreWindow* control = FindControl(dialog, controlId);
    // A missing control reads as unchecked instead of failing.
    return control == nullptr ? BST_UNCHECKED : control->controlState.checked;
}

int CorePlatform::AddListEntry(HWND dialog, int controlId, std::u16string_view text) {
    CoreWindow* control = FindControl(dialog, controlId);
    if (control == nullptr || control->Control()->kind != ControlKind::DropDownList) {
        return CB_ERR;
    }
    control->controlState.entries.emplace_back(text);
    driver_.UpdateControlNative(*control);
    // Entries are appended, never sorted, so the new entry's index is always the last.
    return static_cast<int>(control->controlState.entries.size()) - 1;
}

bool CorePlatform::SetListSelection(HWND dialog, int controlId, int index) {
    CoreWindow* control = FindControl(dialog, controlId);
    if (control == nullptr || control->Control()->kind != ControlKind::DropDownList) {
        return false;
    }
    bool valid = index >= 0 && index < static_cast<int>(control->controlState.entries.size());
    // Any index outside the entries, including -1, clears the selection to CB_ERR and returns
    // false.
    control->controlState.selection = valid ? index : CB_ERR;
    driver_.UpdateControlNative(*control);
    return valid;
}

int CorePlatform::GetListSelection(HWND dialog, int controlId) {
    CoreWindow* control = FindControl(dialog, controlId);
    return control == nullptr ? CB_ERR : control->controlState.selection;
}

// --- The user's actions -----------------------------------------------------

bool CorePlatform::Reachable(const CoreWindow* control, const char* action) {
    if (control == nullptr || !control->IsControl()) {
        return false;
    }
    const DialogRun* run = RunningDialog(control->dialog);
    // A person cannot reach a control that is disabled or hidden, nor one
    // of a dialog that has ended.
    if (run == nullptr || run->ended || !control->enabled || !control->visible) {
        // The ignored action is logged with the control's id, so scripted runs can see the
        // refusal.
        Log("DialogActionIgnored", action, control->Control()->id);
        return false;
    }
    return true;
}

void CorePlatform::NotifyDialog(const CoreWindow& control, WORD code) {
    // The control's id and the notification code form wParam; lParam carries the control's handle.
    SendMessage(control.dialog, WM_COMMAND, MakeWParam(control.Control()->id, code),
                reinterpret_cast<LPARAM>(control.handle));
}

void CorePlatform::SetControlText(CoreWindow& control, std::u16string_view text) {
    // Only the record and the log change; callers that need the native control retitled do so
    // themselves, as UserStepped does.
    control.title = text;
    Log("SetWindowText", text);
}

void CorePlatform::UserTyped(HWND window, std::u16string_view text) {
    CoreWindow* control = Record(window);
    if (!Reachable(control, "Type")) {
        return;
    }
    // Read-only edits refuse typing the same way unreachable controls do, with the same log entry.
    if ((control->Control()->styles & kControlReadOnly) != 0) {
        Log("DialogActionIgnored", "Type", control->Control()->id);
        return;
    }
    // The native control shows the typed text already.
    SetControlText(*control, text);
    NotifyDialog(*control, EN_UPDATE);
}

void CorePlatform::UserClicked(HWND window) {
    CoreWindow* control = Record(window);
    if (!Reachable(control, "Click")) {
        return;
    }
    ControlKind kind = control->Control()->kind;
    if (kind == ControlKind::CheckBox) {
        UINT& checked = control->controlState.checked;
        // Any state other than checked, not only unchecked, becomes checked.
        checked = checked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        driver_.UpdateControlNative(*control);
    } else if (kind == ControlKind::RadioButton) {
        // Clear the other radios of the group: the run of radio buttons
        // around this one, split where a control starts a new group.
        const std::vector<HWND>& handles = dialogs_.at(control->dialog).controls;
        auto self = std::find(handles.begin(), handles.end(), window);
        auto member = [this](auto it) { return windows_.at(*it).Control(); };
        auto first = self;
        // Example: radios A (starts a group), B and C, then D (starts a group). Clicking C walks
        // back to A, sets A and B unchecked and C checked, and stops at D.
        while (first != handles.begin() && (member(first)->styles & kControlGroupStart) == 0 &&
               member(first - 1)->kind == ControlKind::RadioButton) {
            --first;
        }
        for (auto it = first; it != handles.end(); ++it) {
            if (member(it)->kind != ControlKind::RadioButton ||
                (it != first && (member(it)->styles & kControlGroupStart) != 0)) {
                break;
            }
            CoreWindow& radio = windows_.at(*it);
            radio.controlState.checked = *it == window ? BST_CHECKED : BST_UNCHECKED;
            driver_.UpdateControlNative(radio);
        }
    }
    // Every reachable click notifies, whatever the control's kind.
    NotifyDialog(*control, BN_CLICKED);
}

void CorePlatform::UserChose(HWND window, int index) {
    CoreWindow* control = Record(window);
    if (!Reachable(control, "Choose")) {
        return;
    }
    // An out-of-range index clears the selection, and the dialog is still sent CBN_SELCHANGE.
    SetListSelection(control->dialog, control->Control()->id, index);
    NotifyDialog(*control, CBN_SELCHANGE);
}

void CorePlatform::UserStepped(HWND spin, int step) {
    CoreWindow* arrows = Record(spin);
    if (!Reachable(arrows, "Step")) {
        return;
    }
    const DialogControl& range = *arrows->Control();
    CoreWindow* buddy = FindControl(arrows->dialog, range.buddyId);
    // A spin without a matching buddy does nothing, and no notification is sent.
    if (buddy == nullptr) {
        return;
    }
    // The stepped value stays within the spin's range. With text "5", step +1 and range 0..5, it
    // stays 5 and the dialog is still notified.
    int value = std::clamp(TextToInt(buddy->title) + step, range.spinMin, range.spinMax);
    SetControlText(*buddy, Utf8ToUtf16(std::to_string(value)));
    driver_.RetitleNative(*buddy);
    // The EN_UPDATE comes from the buddy edit, not from the spin.
    NotifyDialog(*buddy, EN_UPDATE);
}

void CorePlatform::UserCancelled(HWND dialog) {
    auto run = dialogs_.find(dialog);
    // An unknown or already ended dialog is ignored. Otherwise this follows the same IDCANCEL path
    // DialogBox uses for the close box.
    if (run != dialogs_.end() && !run->second.ended) {
        SendMessage(dialog, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
    }
}
