#include "platform/text_style.h"

#include "platform/font_registry.h"

QFont TextStyle::font() const
{
    QFont made = FontRegistry::font(family, size, weight);
    made.setItalic(italic);
    return made;
}
