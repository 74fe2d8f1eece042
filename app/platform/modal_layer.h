// SPDX-License-Identifier: MIT
// A window-level modal layer: covers the whole window with a dimming barrier, takes every input
// below it, fades in and out (ease-out-quadratic) and closes on a tap outside its content.
// Subclasses place their content in layoutContent(); the layer deletes itself once closed.
#pragma once

#include <functional>

#include <QVariantAnimation>
#include <QWidget>

class ModalLayer : public QWidget {
    Q_OBJECT
public:
    // `window` is the top-level widget the layer covers (it follows its size).
    ModalLayer(QWidget* window, QColor barrier, int fadeMilliseconds = 300);

    void open();
    // Fades out, then emits closed() and deletes itself. Further calls are ignored.
    void close();
    bool isClosing() const { return m_closing; }

    // How far the layer is shown, 0..1, following the fade.
    qreal reveal() const { return m_reveal; }

    // The open layers of `window`, bottom to top.
    static QList<ModalLayer*> openLayers(const QWidget* window);

Q_SIGNALS:
    void closed();

protected:
    // Where the content lies, in layer coordinates: a press outside it closes the layer.
    virtual QRect contentRect() const = 0;
    virtual void layoutContent() = 0;
    // Called as the reveal changes, so content can fade or slide along.
    virtual void revealChanged() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void animateTo(qreal target);

    QColor m_barrier;
    qreal m_reveal = 0;
    bool m_closing = false;
    bool m_pressedOutside = false;
    QVariantAnimation m_fade;
};
