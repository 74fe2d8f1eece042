// SPDX-License-Identifier: MIT
// The language of the game's texts: English (the texts as written in the code) or Vietnamese.
#pragma once

#include <QLocale>
#include <QString>

namespace language {

// "vi" or "en". A configured "vi" or "en" wins; anything else (absent, empty, unknown) follows
// the desktop: a Vietnamese desktop gets Vietnamese, every other English.
QString chooseLanguage(const QString& configured, const QLocale& systemLocale);

// Loads the compiled translation of `language` into the application (English needs none) and
// remembers the choice for current(). Returns false when the translation cannot be loaded, in
// which case the game stays in English.
bool install(const QString& language);

// The language of the shown texts, "en" until install() succeeds for another one.
QString current();

} // namespace language
