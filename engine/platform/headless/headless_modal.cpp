// Menus, message boxes, dialogs and the open-file dialog answered by the
// scripted user, each held open for the scripted time while the core's
// modal run goes on.
#include "headless_dialog_session.h"

// The deadline is fixed from elapsed_ on entry, and run.Until keeps the core's modal loop
// dispatching until the virtual clock reaches it. With a hold of 0 the predicate is already true
// on entry.
bool HeadlessDriver::HoldModal(ModalRun& run) {
    std::uint64_t until = elapsed_ + modalHold_;
    return run.Until([this, until] { return elapsed_ >= until; });
}

namespace {

// Only MB_YESNO maps to IDYES; every other button set, MB_OKCANCEL for one, answers IDOK.
int FirstButton(UINT type) {
    switch (type & kMessageBoxButtonMask) {
    case MB_YESNO:
        return IDYES;
    default:
        return IDOK;
    }
}

} // namespace

// A queued choice is used up even if the run is later abandoned. 0 stands for a dismissed menu,
// and the menu is recorded before the hold, so the record exists whatever happens during the run.
UINT HeadlessDriver::RunMenu(const std::vector<MenuItem>& items, POINT screen, HWND /*owner*/,
                             ModalRun& run) {
    UINT chosen = 0;
    if (!menuChoices_.empty()) {
        chosen = menuChoices_.front();
        menuChoices_.pop_front();
    }
    menus_.push_back(ShownMenu{items, screen, chosen});
    HoldModal(run);
    return chosen;
}

// The answer is fixed and recorded before the hold, so a script cannot change it while the box
// stays open.
int HeadlessDriver::RunMessageBox(HWND /*owner*/, std::u16string_view text,
                                  std::u16string_view caption, UINT type, ModalRun& run) {
    int answer = FirstButton(type);
    if (!boxAnswers_.empty()) {
        answer = boxAnswers_.front();
        boxAnswers_.pop_front();
    }
    boxes_.push_back(ShownMessageBox{std::u16string(text), std::u16string(caption), type, answer});
    HoldModal(run);
    return answer;
}

// The handle is read before the hold, since the run dispatches messages. The script is only taken
// from the queue once the hold completes; an abandoned run leaves it for the next dialog.
void HeadlessDriver::RunDialog(CoreWindow& dialog, ModalRun& run) {
    HWND handle = dialog.handle;
    if (!HoldModal(run) || dialogScripts_.empty()) {
        return;
    }
    DialogScript script = std::move(dialogScripts_.front());
    dialogScripts_.pop_front();
    // platform_ is dereferenced here, so BindCore must have been called before any dialog runs
    // with a script queued.
    HeadlessDialogSession session(*platform_, handle);
    script(session);
}

// Controls are keyed by their template id, and those carrying kNoControlId are skipped. Should two
// controls share an id, the later one in run.controls replaces the earlier.
void HeadlessDriver::DialogEnded(const CoreWindow& /*dialog*/, const DialogRun& run) {
    ShownDialog shown{run.dialog->id, run.result, {}};
    for (HWND handle : run.controls) {
        const CoreWindow& record = *core_->Find(handle);
        const ControlState& state = record.controlState;
        if (state.control->id == kNoControlId) {
            continue;
        }
        shown.controls[state.control->id] =
            ControlSnapshot{record.title,  record.enabled, record.visible,
                            state.checked, state.entries,  state.selection};
    }
    dialogsShown_.push_back(std::move(shown));
}

// The request is recorded before any answer is taken. With nothing queued, answer stays nullopt,
// which the caller gets as a cancel.
std::optional<std::u16string>
HeadlessDriver::RunOpenFile(HWND /*owner*/, const OpenFileRequest& request, ModalRun& run) {
    openFileRequests_.push_back(request);
    std::optional<std::u16string> answer;
    if (!openFileAnswers_.empty()) {
        answer = std::move(openFileAnswers_.front());
        openFileAnswers_.pop_front();
    }
    HoldModal(run);
    return answer;
}

HeadlessDialogSession::HeadlessDialogSession(CorePlatform& platform, HWND dialog)
    : platform_(platform), dialog_(dialog) {}

// This reads the dialog's running record directly, whereas Ended also handles a missing record.
int HeadlessDialogSession::TemplateId() const {
    return platform_.RunningDialog(dialog_)->dialog->id;
}

// Returns null when the id names no control. Text, Enabled, Visible and Entries then give an empty
// value or false.
const CoreWindow* HeadlessDialogSession::Control(int controlId) const {
    return platform_.Window(platform_.GetDlgItem(dialog_, controlId));
}

std::u16string HeadlessDialogSession::Text(int controlId) const {
    const CoreWindow* control = Control(controlId);
    return control == nullptr ? std::u16string() : control->title;
}

bool HeadlessDialogSession::Enabled(int controlId) const {
    const CoreWindow* control = Control(controlId);
    return control != nullptr && control->enabled;
}

bool HeadlessDialogSession::Visible(int controlId) const {
    const CoreWindow* control = Control(controlId);
    return control != nullptr && control->visible;
}

// Check state and selection are asked of the core's dialog calls, not read from the control
// record.
UINT HeadlessDialogSession::Checked(int controlId) const {
    return platform_.IsDlgButtonChecked(dialog_, controlId);
}

int HeadlessDialogSession::Selection(int controlId) const {
    return platform_.GetListSelection(dialog_, controlId);
}

std::vector<std::u16string> HeadlessDialogSession::Entries(int controlId) const {
    const CoreWindow* control = Control(controlId);
    return control == nullptr ? std::vector<std::u16string>{} : control->controlState.entries;
}

// Ended is true once the run is marked ended, or once the core no longer has it running.
bool HeadlessDialogSession::Ended() const {
    const DialogRun* run = platform_.RunningDialog(dialog_);
    return run == nullptr || run->ended;
}

// User actions go through the core's user entry points, not straight to the record, so the dialog
// procedure gets the same notifications a real user would cause.
void HeadlessDialogSession::Type(int controlId, std::u16string_view text) {
    platform_.UserTyped(platform_.GetDlgItem(dialog_, controlId), text);
}

void HeadlessDialogSession::Click(int controlId) {
    platform_.UserClicked(platform_.GetDlgItem(dialog_, controlId));
}

void HeadlessDialogSession::Choose(int controlId, int index) {
    platform_.UserChose(platform_.GetDlgItem(dialog_, controlId), index);
}

void HeadlessDialogSession::Cancel() {
    platform_.UserCancelled(dialog_);
}
