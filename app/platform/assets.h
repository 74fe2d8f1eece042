// SPDX-License-Identifier: MIT
// The only way the game opens one of its own assets: screens name assets by the paths they spell
// ("assets/images/image87.png", "audio/bg_music.mp3"); the files are compiled in under ":/assets/".
#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

namespace assets {

// ":/assets/images/image87.png" for "assets/images/image87.png"; ":/assets/audio/bg_music.mp3"
// for "audio/bg_music.mp3" (paths outside "assets/" live in the assets folder). A picture with
// words drawn into it has its variant in the shown language beside it, in a folder named by the
// language (":/assets/images/vi/image99.png"), which is taken instead when it exists.
QString resourcePath(QStringView assetPath);

// The same resource as a "qrc:" address, for players that take addresses.
QUrl resourceUrl(QStringView assetPath);

bool exists(QStringView assetPath);

} // namespace assets
