// Popup menus and message boxes: native widgets shown without a loop of
// their own; the core's modal run waits for the answer and keeps
// dispatching posted messages meanwhile. The program's frames stop.
#include "desktop_platform.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include <optional>

namespace {

QString ToQString(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text));
}

// Only the icon bits of the type are compared. Any value other than the four known icons shows no
// icon.
QMessageBox::Icon IconOf(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Only OK/Cancel and Yes/No are told apart. Any other button set shows a single OK.
QMessageBox::StandardButtons ButtonsOf(UINT type) {
    switch (type & kMessageBoxButtonMask) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// Anything but Ok, Yes or No, Cancel included, is reported as IDCANCEL.
int ResultOf(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

} // namespace

// Looks among top-level windows first, then dialogs. An unknown handle gives null, and the menu or
// box then has no parent.
QWidget* DesktopPlatform::OwnerWidget(HWND owner) {
    if (DesktopWindow* widget = Find(owner)) {
        return widget;
    }
    auto dialog = state_.dialogs.find(owner);
    return dialog != state_.dialogs.end() ? dialog->second.get() : nullptr;
}

UINT DesktopPlatform::RunMenu(const std::vector<MenuItem>& items, POINT screen, HWND owner,
                              ModalRun& run) {
    QMenu menu(OwnerWidget(owner));
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(ToQString(item.text));
        action->setData(item.id);
        // Only checked items are made checkable, so unchecked items show no check box at all.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        action->setEnabled(!item.grayed);
    }
    // Stays 0 when the menu is dismissed without a choice, so 0 means nothing was picked.
    UINT chosen = 0;
    bool closed = false;
    QObject::connect(&menu, &QMenu::triggered, &menu,
                     [&chosen](QAction* action) { chosen = action->data().toUInt(); });
    // Hiding ends the wait whether the menu closed by a choice or by a dismissal.
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&closed] { closed = true; });
    menu.popup(QPoint(screen.x, screen.y));
    // When the run ends for another reason, the menu is closed so that it does not stay open with
    // nothing waiting for it.
    if (!run.Until([&closed] { return closed; })) {
        menu.close();
    }
    return chosen;
}

int DesktopPlatform::RunMessageBox(HWND owner, std::u16string_view text,
                                   std::u16string_view caption, UINT type, ModalRun& run) {
    QMessageBox box(IconOf(type), ToQString(caption), ToQString(text), ButtonsOf(type),
                    OwnerWidget(owner));
    // The first button is the default, as on the original system.
    QMessageBox::StandardButtons buttons = ButtonsOf(type);
    box.setDefaultButton(buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    MakeModalFrame(box);
    // Stays empty unless the box finishes. A run that ends first hides the box, and the answer
    // counts as Cancel.
    std::optional<int> button;
    QObject::connect(&box, &QMessageBox::finished, &box,
                     [&button](int result) { button = result; });
    box.show();
    if (!run.Until([&button] { return button.has_value(); })) {
        box.hide();
    }
    return ResultOf(button.value_or(QMessageBox::Cancel));
}
