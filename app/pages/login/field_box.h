// SPDX-License-Identifier: MIT
// One text field of the account screens: the field picture at a given width (optionally upside
// down) with the shown text written over it. Tapping it asks for a new value; the screen decides
// what is shown (the value, or its mask).
#pragma once

#include <functional>

#include <QPointF>
#include <QString>

#include "platform/tap_area.h"

class TextItem;

// One "*" per UTF-16 code unit of `password`.
QString passwordMask(const QString& password);

class FieldBox : public TapArea {
    Q_OBJECT
public:
    struct Look {
        qreal width = 400;
        qreal fontSize = 30;
        QPointF textAt{35, 10};
        bool upsideDown = false;
    };

    FieldBox(const Look& look, std::function<void()> onTap, QGraphicsItem* parent = nullptr);

    void setShownText(const QString& text);
    QString shownText() const;

private:
    TextItem* m_text;
};
