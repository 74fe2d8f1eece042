// SPDX-License-Identifier: MIT
// The editor's save icon: a white floppy disk, drawn as a path so it stays sharp at any scale.
#pragma once

#include <QGraphicsPathItem>

class SaveIcon : public QGraphicsPathItem {
public:
    explicit SaveIcon(qreal size, QGraphicsItem* parent = nullptr);
};
