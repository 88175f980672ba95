// The notification-area icon, and the icons of windows, dialogs and the
// tray. Activation is reported as the original callback message with the
// mouse message in lParam; no toolkit menu is attached, the program shows
// its own.
#include "desktop_icons.h"
#include "desktop_platform.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>

QIcon DesktopPlatform::IconFor(int iconId) {
    // A program's icon resources (class and tray 108, About 107) are all
    // its one icon; IDI_APPLICATION is the system's standard icon.
    if (iconId != IDI_APPLICATION) {
        if (QIcon own = ProgramIcon(); !own.isNull()) {
            return own;
        }
    }
    return QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
}

bool DesktopPlatform::AddTrayIcon(HWND window, UINT callbackMessage, int iconId,
                                  std::u16string_view tip) {
    if (Find(window) == nullptr) {
        return false;
    }
    // Where no tray host runs yet, the icon waits hidden and docks later.
    auto icon = std::make_unique<QSystemTrayIcon>(IconFor(iconId));
    icon->setToolTip(QString::fromStdU16String(std::u16string(tip)));
    QObject::connect(icon.get(), &QSystemTrayIcon::activated,
                     [this, window, callbackMessage](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) {
                             core_->Post(window, callbackMessage, 0, WM_LBUTTONDOWN);
                         } else if (reason == QSystemTrayIcon::Context) {
                             core_->Post(window, callbackMessage, 0, WM_RBUTTONDOWN);
                         }
                     });
    icon->show();
    state_.trays[window] = std::move(icon);
    return true;
}

bool DesktopPlatform::RemoveTrayIcon(HWND window) {
    return state_.trays.erase(window) != 0;
}
