// SPDX-License-Identifier: MIT
// The input sheet: one line of text asked for in a sheet that rises from the bottom of the
// window, lifted above an on-screen keyboard. Enter, the arrow or a tap outside close it; it
// completes with the text as it then stands.
#pragma once

#include <QFuture>
#include <QSizeF>

#include "platform/modal_layer.h"

class QLineEdit;
class QToolButton;

// Width of the input box in window pixels: the width of the scaled design canvas when the window
// is wider than tall, otherwise the window's width; never wider than the window.
qreal inputSheetWidth(QSizeF window, QSizeF canvas = QSizeF(800, 500));

class InputSheet : public ModalLayer {
    Q_OBJECT
public:
    static QFuture<QString> ask(QWidget* window, const QString& hint, const QString& text, bool obscureText);

    InputSheet(QWidget* window, const QString& hint, const QString& text, bool obscureText);

    QString text() const;
    QLineEdit* field() const { return m_field; }
    QToolButton* arrow() const { return m_arrow; }
    QRect boxRect() const { return m_box; }

protected:
    QRect contentRect() const override { return m_sheet; }
    void layoutContent() override;
    void revealChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_field;
    QToolButton* m_arrow;
    QRect m_sheet;
    QRect m_box;
    int m_boxWidth = 0;
};
