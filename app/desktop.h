// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// What the program does at start-up to fit in on a desktop.
namespace desktop {

// The id of the desktop entry, the icon and the AppStream metadata.
inline constexpr char kAppId[] = "org.ostrevik.Trelvane";

// Loads Qt's own Japanese texts (dialogs, context menus), whatever the locale, since every
// text of the program is Japanese. Returns false, and changes nothing, when the translation
// file is not installed; the program then runs with Qt's English texts.
bool loadQtTranslations(QCoreApplication& app);

// The application's name and its desktop entry, so docks and window lists find its icon.
void setIdentity();

}  // namespace desktop
