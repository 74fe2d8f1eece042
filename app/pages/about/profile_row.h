// SPDX-License-Identifier: MIT
// The pieces the profile screen and the class screen share: a row (an outlined rounded box with
// "label:" and its value, cut with an ellipsis) and the underlined links below the rows.
#pragma once

#include <QColor>
#include <QString>

#include "platform/text_style.h"

class QGraphicsPathItem;
class TextItem;

namespace profile_row {

inline constexpr qreal kWidth = 490;
inline const QColor kDeleteRed{0xF4, 0x43, 0x36};
inline const QColor kLinkBlue{0x21, 0x96, 0xF3};

TextStyle rowStyle();
TextStyle linkStyle(const QColor& colour);

// The row `width` wide; `valueText` receives the value's text item.
QGraphicsPathItem* make(const QString& label, const QString& value, TextItem** valueText, qreal width = kWidth);

} // namespace profile_row
