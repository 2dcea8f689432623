// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace desktop {

bool loadQtTranslations(QCoreApplication& app)
{
    // Installing does not take ownership, so the application is made parent to keep the translator
    // alive after this returns.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Otherwise the unused translator would stay the application's child until exit.
        delete translator;
        return false;
    }
    return true;
}

void setIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("trelvane"));
    // Qt wants this name without the ".desktop" suffix, as kAppId has it.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
}

}  // namespace desktop
