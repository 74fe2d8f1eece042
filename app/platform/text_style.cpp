// SPDX-License-Identifier: MIT
#include "platform/text_style.h"

#include "platform/font_registry.h"

// Builds the QFont from the registry's match, then adds italics and any nonzero letter spacing.
QFont TextStyle::font() const
{
    QFont made = FontRegistry::font(family, size, weight);
    made.setItalic(italic);
    if (letterSpacing != 0)
        made.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return made;
}
