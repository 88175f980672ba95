// Native dialogs built from the core's records with Qt widgets, and the
// open-file dialog. What the person does is told to the core, which keeps
// the control state and notifies the dialog procedure; Escape and the close
// box ask it to cancel, and the dialog ends only through EndDialog.
#include "desktop_platform.h"

#include "desktop_x11.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString ToQString(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text));
}

// The dialog font's base units: average character width and line height.
DialogBaseUnits BaseUnitsOfFont(const QFont& font) {
    QFontMetrics metrics(font);
    int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{(alphabet / 26 + 1) / 2, metrics.height()};
}

QFont FontOf(const DialogTemplate& dialog) {
    return QFont(ToQString(dialog.fontName), dialog.pointSize);
}

QRect QRectOf(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

bool IsCheckable(ControlKind kind) {
    return kind == ControlKind::RadioButton || kind == ControlKind::CheckBox;
}

// "WAVE (*.wav)" with patterns "*.wav;*.wave" becomes "WAVE (*.wav *.wave)".
QString NameFilterOf(const std::pair<std::u16string, std::u16string>& filter) {
    QString description = ToQString(filter.first);
    description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
    QString patterns = ToQString(filter.second).replace(u';', u' ');
    return description + QStringLiteral(" (") + patterns + u')';
}

} // namespace

DialogBaseUnits DesktopPlatform::BaseUnitsOf(const DialogTemplate& dialog) {
    return BaseUnitsOfFont(FontOf(dialog));
}

void DesktopPlatform::SetControlText(DesktopControl& item, const CoreWindow& control) {
    QString text = QString::fromStdU16String(control.title);
    item.settingText = true;
    if (auto* line = qobject_cast<QLineEdit*>(item.widget)) {
        line->setText(text);
    } else if (auto* page = qobject_cast<QPlainTextEdit*>(item.widget)) {
        // Lines end with CR LF in the engine's multi-line text.
        page->setPlainText(text.remove(u'\r'));
    } else if (auto* label = qobject_cast<QLabel*>(item.widget)) {
        if (control.Control()->kind != ControlKind::Icon) {
            label->setText(text);
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(item.widget)) {
        group->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(item.widget)) {
        button->setText(text);
    }
    item.settingText = false;
}

QString DesktopPlatform::TypedText(const QWidget& widget) const {
    if (const auto* page = qobject_cast<const QPlainTextEdit*>(&widget)) {
        return page->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget)) {
        return line->text();
    }
    return {};
}

void DesktopPlatform::BuildControl(CoreWindow& record, QWidget& parent) {
    const DialogControl& control = *record.Control();
    HWND handle = record.handle;
    QString text = QString::fromStdU16String(record.title);
    QWidget* widget = nullptr;
    auto clicked = [this, handle] { core_->UserClicked(handle); };
    switch (control.kind) {
    case ControlKind::Static:
        widget = new QLabel(text, &parent);
        break;
    case ControlKind::Icon: {
        auto* label = new QLabel(&parent);
        label->setPixmap(IconFor(control.iconId).pixmap(QRectOf(record.rect).size()));
        widget = label;
        break;
    }
    case ControlKind::Edit: {
        auto typed = [this, handle] {
            auto item = state_.controls.find(handle);
            if (item != state_.controls.end() && !item->second.settingText) {
                core_->UserTyped(handle, TypedText(*item->second.widget).toStdU16String());
            }
        };
        if ((control.styles & kControlMultiLine) != 0) {
            auto* page = new QPlainTextEdit(QString(text).remove(u'\r'), &parent);
            page->setReadOnly((control.styles & kControlReadOnly) != 0);
            QObject::connect(page, &QPlainTextEdit::textChanged, page, typed);
            widget = page;
        } else {
            auto* line = new QLineEdit(text, &parent);
            line->setReadOnly((control.styles & kControlReadOnly) != 0);
            if ((control.styles & kControlRightAligned) != 0) {
                line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // textEdited: typing only, as the original notifies user edits.
            QObject::connect(line, &QLineEdit::textEdited, line, typed);
            widget = line;
        }
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(text, &parent);
        break;
    case ControlKind::PushButton:
    case ControlKind::DefaultButton: {
        auto* button = new QPushButton(text, &parent);
        button->setAutoDefault(false);
        button->setDefault(control.kind == ControlKind::DefaultButton);
        QObject::connect(button, &QPushButton::clicked, button, clicked);
        widget = button;
        break;
    }
    case ControlKind::RadioButton:
    case ControlKind::CheckBox: {
        QAbstractButton* button =
            control.kind == ControlKind::RadioButton
                ? static_cast<QAbstractButton*>(new QRadioButton(text, &parent))
                : new QCheckBox(text, &parent);
        // The core keeps which radio of a group is checked.
        button->setAutoExclusive(false);
        QObject::connect(button, &QAbstractButton::clicked, button, clicked);
        widget = button;
        break;
    }
    case ControlKind::DropDownList: {
        auto* list = new QComboBox(&parent);
        // The list drops below the control, its height set by the template
        // (PlaceControl), rather than over it at the style's choice.
        list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        QObject::connect(list, &QComboBox::activated, list,
                         [this, handle](int index) { core_->UserChose(handle, index); });
        widget = list;
        break;
    }
    case ControlKind::Spin: {
        // Up and down arrows stepping the number in the buddy edit.
        widget = new QWidget(&parent);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int step : {1, -1}) {
            auto* arrow = new QToolButton(widget);
            arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
            arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            layout->addWidget(arrow);
            QObject::connect(arrow, &QToolButton::clicked, arrow,
                             [this, handle, step] { core_->UserStepped(handle, step); });
        }
        break;
    }
    }
    PlaceControl(record, *widget);
    widget->setVisible(record.visible);
    if (control.kind == ControlKind::GroupBox) {
        widget->lower(); // a frame behind the controls it groups
    }
    state_.controls[handle] = DesktopControl{widget, false};
}

void DesktopPlatform::PlaceControl(const CoreWindow& record, QWidget& widget) {
    QRect place = QRectOf(record.rect);
    if (auto* list = qobject_cast<QComboBox*>(&widget)) {
        // A drop-down list's height is that of its dropped list; closed, it
        // is one line tall and covers nothing below it.
        int closed = list->sizeHint().height();
        int row = std::max(1, list->fontMetrics().height());
        list->setMaxVisibleItems(std::max(1, (place.height() - closed) / row));
        place.setHeight(closed);
    }
    widget.setGeometry(place);
}

void DesktopPlatform::MakeModalFrame(QWidget& window) {
    // A title and a close button only: no minimise or maximise.
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    window.setWindowModality(Qt::ApplicationModal);
    if (state_.x11 && window.parentWidget() != nullptr) {
        // Owned windows have no taskbar entry; the states must be set
        // before the native window is mapped, so it is made now.
        x11::AddWindowStates(window.winId(),
                             {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    }
}

void DesktopPlatform::CreateNativeDialog(CoreWindow& record, const DialogTemplate& dialog,
                                         const std::vector<CoreWindow*>& controls) {
    HWND handle = record.handle;
    auto window = std::make_unique<DesktopDialog>(OwnerWidget(record.owner),
                                                  [this, handle] { core_->UserCancelled(handle); });
    MakeModalFrame(*window);
    window->setWindowTitle(QString::fromStdU16String(record.title));
    window->setFont(FontOf(dialog));
    const RECT& frame = record.frame;
    window->setFixedSize(record.rect.Width() - frame.left - frame.right,
                         record.rect.Height() - frame.top - frame.bottom);
    window->move(record.rect.left, record.rect.top);
    for (CoreWindow* control : controls) {
        BuildControl(*control, *window);
    }
    state_.dialogs[handle] = std::move(window);
}

void DesktopPlatform::RunDialog(CoreWindow& record, ModalRun& run) {
    HWND handle = record.handle;
    state_.dialogs.at(handle)->show();
    // The program's frame loop waits while the dialog runs.
    run.Until([this, handle] { return !core_->DialogRunning(handle); });
}

void DesktopPlatform::EnableNative(CoreWindow& record) {
    // A program window is kept from input by the modality of what runs
    // over it; only dialogs and their controls are greyed.
    if (record.IsControl() || state_.dialogs.contains(record.handle)) {
        WidgetOf(record.handle)->setEnabled(record.enabled);
    }
}

void DesktopPlatform::FocusNative(CoreWindow& record) {
    if (QWidget* widget = WidgetOf(record.handle)) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void DesktopPlatform::UpdateControlNative(CoreWindow& record) {
    auto item = state_.controls.find(record.handle);
    if (item == state_.controls.end()) {
        return;
    }
    const ControlState& state = record.controlState;
    if (IsCheckable(state.control->kind)) {
        auto* button = qobject_cast<QAbstractButton*>(item->second.widget);
        button->setCheckable(true);
        button->setChecked(state.checked == BST_CHECKED);
    } else if (auto* list = qobject_cast<QComboBox*>(item->second.widget)) {
        QSignalBlocker quiet(list);
        if (list->count() != static_cast<int>(state.entries.size())) {
            list->clear();
            for (const std::u16string& entry : state.entries) {
                list->addItem(QString::fromStdU16String(entry));
            }
        }
        list->setCurrentIndex(state.selection);
    }
}

std::optional<std::u16string>
DesktopPlatform::RunOpenFile(HWND owner, const OpenFileRequest& request, ModalRun& run) {
    QFileDialog dialog(OwnerWidget(owner), ToQString(request.title));
    MakeModalFrame(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters;
    for (const auto& filter : request.filters) {
        filters << NameFilterOf(filter);
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    if (!request.initialPath.empty()) {
        dialog.selectFile(ToQString(request.initialPath));
    }
    // There is no "open read-only" choice here, so hideReadOnly has nothing to hide.
    std::optional<int> result;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&result](int code) { result = code; });
    dialog.show();
    if (!run.Until([&result] { return result.has_value(); })) {
        dialog.hide();
        return std::nullopt;
    }
    if (*result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first().toStdU16String();
}
