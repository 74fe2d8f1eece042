// SPDX-License-Identifier: MIT
// An icon button on the canvas: an asset picture at the icon size, centred in a tap target of
// at least 48 × 48 (the least size a finger hits reliably).
#pragma once

#include <functional>

#include "platform/tap_area.h"

class IconButton : public TapArea {
    Q_OBJECT
public:
    static constexpr qreal kMinTarget = 48;

    IconButton(const QString& assetPath, qreal iconSize, std::function<void()> onTap, QGraphicsItem* parent = nullptr);
};
