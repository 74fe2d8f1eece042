// SPDX-License-Identifier: MIT
// A modal dialog over the window: an optional title, a text in a given colour and optional
// buttons, on a white card over a barrier of black at 54 %. Tapping outside the card closes it.
// A screen may give its own fonts and button colours; sizes are window pixels.
#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QFuture>
#include <QList>
#include <QStringList>

#include "platform/modal_layer.h"

class DialogLayer : public ModalLayer {
    Q_OBJECT
public:
    struct Content {
        QString title;        // empty: no title
        QString text;
        QColor textColor = QColor(0, 0, 0, 222);
        QStringList buttons;  // left to right; empty: no buttons
        // Absent: the dialog's own fonts.
        std::optional<QFont> titleFont;
        std::optional<QFont> textFont;
        std::optional<QFont> buttonFont;
        // By button index; missing or invalid: the theme's accent colour.
        QList<QColor> buttonColors;
    };

    // Opens the dialog over `window`; completes, once it has closed, with the index of the
    // pressed button, or -1 when it was closed without one.
    static QFuture<int> ask(QWidget* window, const Content& content);

    DialogLayer(QWidget* window, Content content);

    const Content& content() const { return m_content; }
    QRect cardRect() const { return m_card; }
    QRect buttonRect(int index) const;
    int chosen() const { return m_chosen; }

protected:
    QRect contentRect() const override { return m_card; }
    void layoutContent() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont titleFont() const;
    QFont textFont() const;
    QFont buttonFont() const;
    QColor buttonColor(qsizetype index) const;

    Content m_content;
    QRect m_card;
    QRect m_titleRect;
    QRect m_textRect;
    QList<QRect> m_buttons;
    int m_chosen = -1;
};
