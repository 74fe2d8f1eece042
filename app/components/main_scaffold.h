// SPDX-License-Identifier: MIT
// The frame of every screen: the 800 × 500 design canvas, scaled uniformly to fit the window
// (s = min(w/800, h/500)), centred, with black strips where the window's shape differs.
// Screens put their items into body(), in canvas units; whatever reaches outside the canvas is
// cut off.
#pragma once

#include <optional>

#include <QColor>
#include <QGraphicsView>

class MainScaffold : public QGraphicsView {
    Q_OBJECT
public:
    // `background`: the frame colour (Global::mainColor when absent).
    explicit MainScaffold(std::optional<QColor> background = std::nullopt, QWidget* parent = nullptr);

    // The canvas: parent of the screen's items, clipping them to 800 × 500.
    QGraphicsItem* body() const { return m_body; }
    QColor background() const { return m_background; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void fitCanvas();

    QColor m_background;
    QGraphicsItem* m_body;
};
