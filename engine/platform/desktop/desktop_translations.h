// The toolkit's own texts (standard buttons such as Cancel, the open-file
// dialog) in the user's language: our texts are fixed, Qt's come from its
// translation catalogs, which are not loaded unless a program asks.
#pragma once

#include <QLocale>

// Installs Qt's catalog for the locale into the running application; false
// when none is installed for it (Qt's English texts stay).
bool InstallToolkitTranslations(const QLocale& locale);
