// SPDX-License-Identifier: MIT
#include "pages/login/glowing_title.h"

// Gives white letters a translucent brown glow scaled to a twelfth of their size, 10 for 120.
TextStyle glowingTitle(const QString& family, qreal size)
{
    TextStyle style{.family = family, .size = size, .fill = Qt::white};
    style.shadows.push_back(TextStyle::glow(QColor(0x6A, 0x3F, 0x1E, 200), size / 12));
    return style;
}
