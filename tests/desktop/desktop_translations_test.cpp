// The toolkit's standard texts follow the user's language.
#include "platform/desktop/desktop_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

#include <gtest/gtest.h>

namespace {

// Skips when Qt's Chinese catalog is absent, so a failure points at the code and not the
// installation.
TEST(ToolkitTranslations, StandardButtonsSpeakTheUsersLanguage) {
    QString catalogs = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QDir(catalogs).exists(QStringLiteral("qtbase_zh_CN.qm"))) {
        GTEST_SKIP() << "Qt's translations are not installed (scripts/install-deps.sh)";
    }
    // QCoreApplication keeps argc and argv, so both live on the stack for the whole test.
    int argc = 1;
    char name[] = "translations";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const char* context = "QPlatformTheme";

    // A language without a catalog installs nothing and "Cancel" stays English; Chinese then turns
    // the same QPlatformTheme text into 取消.
    EXPECT_FALSE(InstallToolkitTranslations(QLocale(QLocale::Esperanto)));
    EXPECT_EQ(QCoreApplication::translate(context, "Cancel"), QStringLiteral("Cancel"));

    ASSERT_TRUE(InstallToolkitTranslations(QLocale(QLocale::Chinese, QLocale::China)));
    EXPECT_EQ(QCoreApplication::translate(context, "Cancel"), QStringLiteral("取消"));
}

} // namespace
