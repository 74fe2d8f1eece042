// SPDX-License-Identifier: MIT
// The font families the screens spell ("MoreSugar", "LobsterTwo", ...) come from bundled files:
// assets/fonts/families.json maps each spelled family to {"file", "family"}. After registration a
// QFont of the spelled family draws with the bundled font.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class FontRegistry {
public:
    // Loads every listed font file not loaded yet; a file that cannot be loaded is one console
    // line. Returns the spelled families that resolve to a bundled font. The game itself never
    // needs it: the members below load a family's file when a screen first asks for that family,
    // so no font file is read before the first frame (whose only text, the loading card's, is in
    // the default font) and none that no screen shown uses.
    static QStringList registerBundledFonts();

    // The bundled family behind a spelled one (the spelled one itself when unknown).
    static QString actualFamily(const QString& spelledFamily);

    // A font of the spelled family at `pixelSize` canvas units; the normal weight means the
    // bundled file's own weight.
    static QFont font(const QString& spelledFamily, qreal pixelSize, int weight = QFont::Normal);
};
