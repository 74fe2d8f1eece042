// SPDX-License-Identifier: MIT
// The font families the screens draw their texts in, each spelled once here as the screens'
// design names it; assets/fonts/families.json maps each spelling to its bundled file.
#pragma once

#include <QString>

namespace font_family {

inline QString arturo() { return QStringLiteral("Arturo"); }
inline QString dynaPuff() { return QStringLiteral("DynaPuff"); }
inline QString francoisOne() { return QStringLiteral("Francois One"); }
inline QString gladiola() { return QStringLiteral("Gladiola"); }
inline QString impact() { return QStringLiteral("impact"); }
inline QString kumarOneOutline() { return QStringLiteral("KumarOneOutline"); }
inline QString lazyDog() { return QStringLiteral("lazy_dog"); }
inline QString lobsterTwo() { return QStringLiteral("LobsterTwo"); }
inline QString moreSugar() { return QStringLiteral("MoreSugar"); }
inline QString nickainley() { return QStringLiteral("Nickainley"); }
inline QString noot() { return QStringLiteral("Noot"); }
inline QString quicksand() { return QStringLiteral("Quicksand"); }
inline QString shantellSans() { return QStringLiteral("Shantell Sans"); }

} // namespace font_family
