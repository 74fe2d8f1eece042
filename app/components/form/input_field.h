// SPDX-License-Identifier: MIT
// A one-line field that is not typed into: it shows its text (or a hint when empty) in an
// outlined rounded box, and its validation message under the box. A tap calls the owner, which
// asks for the text with Global::showInput. The message changes only when validate() is called.
#pragma once

#include <functional>

#include <QGraphicsObject>

#include "platform/text_style.h"

class TapArea;
class TextItem;

// The hint of a field written in `text`: the same face and size, lighter, so the field keeps its
// typeface once it is filled.
TextStyle hintStyleFor(const TextStyle& text);

class InputField : public QGraphicsObject {
    Q_OBJECT
public:
    // The message for a text, empty when the text is valid.
    using Validator = std::function<QString(const QString&)>;

    struct Look {
        TextStyle text;
        TextStyle hint;
        qreal cornerRadius = 4;
    };

    InputField(qreal width, const QString& hint, const Look& look, Validator validator,
               std::function<void()> onTap, QGraphicsItem* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // Shows or removes the message for the current text; true when there is none.
    bool validate();
    QString errorText() const;
    void tap();

    QRectF boxRect() const { return QRectF(QPointF(0, 0), m_boxSize); }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void layOut();

    qreal m_width;
    QString m_text;
    Look m_look;
    Validator m_validator;
    std::function<void()> m_onTap;
    TextItem* m_shown;
    TextItem* m_hint;
    TextItem* m_error;
    TapArea* m_tap;
    QSizeF m_boxSize;
};
