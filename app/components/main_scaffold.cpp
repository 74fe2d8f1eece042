// SPDX-License-Identifier: MIT
#include "components/main_scaffold.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>

#include "functions/global.h"

namespace {

// The canvas box: draws nothing itself (the frame colour is the view's background) and clips
// the screen's items to the canvas.
class CanvasItem : public QGraphicsItem {
public:
    // Shows a fixed-size canvas in a graphics view, as large as the window allows. The scene and
    // the clipping item share the canvas rectangle, and screens attach their items to that item,
    // which crops them. A resize runs the base handler and then fitCanvas(), which sets the scale
    // and the centre, while drawBackground() paints behind the items in scene units.
    CanvasItem()
    {
        setFlag(ItemClipsChildrenToShape);
        setFlag(ItemHasNoContents);
    }
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), Global::targetPlatform); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

} // namespace

MainScaffold::MainScaffold(std::optional<QColor> background, QWidget* parent)
    : QGraphicsView(parent), m_background(background.value_or(Global::mainColor)), m_body(new CanvasItem)
{
    // The view owns the scene and the scene owns the canvas item, so neither needs deleting by
    // hand.
    auto* canvas = new QGraphicsScene(QRectF(QPointF(0, 0), Global::targetPlatform), this);
    canvas->addItem(m_body);
    setScene(canvas);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setAlignment(Qt::AlignCenter);
    // Without anchors the view keeps no point fixed when its scale or size changes; fitCanvas()
    // centres the canvas explicitly.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setMouseTracking(true);
}

void MainScaffold::fitCanvas()
{
    const QSizeF canvas = Global::targetPlatform;
    const QSize window = viewport()->size();
    // The smaller ratio wins: on an 800 × 500 canvas, a window of 1200 × 500 gives min(1.5, 1) = 1
    // and leaves 200 free on each side.
    const qreal scale = qMin(window.width() / canvas.width(), window.height() / canvas.height());
    // An empty viewport gives 0, and a zero scale could not be inverted to map points back to the
    // scene.
    if (scale <= 0)
        return;
    setTransform(QTransform::fromScale(scale, scale));
    centerOn(canvas.width() / 2, canvas.height() / 2);
}

void MainScaffold::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    fitCanvas();
}

void MainScaffold::drawBackground(QPainter* painter, const QRectF& rect)
{
    // Black around the canvas (the letterbox), the frame colour on it.
    painter->fillRect(rect, Qt::black);
    painter->fillRect(rect.intersected(sceneRect()), m_background);
}
