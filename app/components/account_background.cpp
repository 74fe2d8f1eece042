#include "components/account_background.h"

#include "functions/global.h"
#include "platform/picture_item.h"

PictureItem* makeAccountBackground(QGraphicsItem* canvas)
{
    const QSizeF canvasSize = Global::targetPlatform;
    auto* picture = PictureItem::asset(QStringLiteral("assets/v2_images/new_account_bg.png"), std::nullopt, canvas);
    // Covers the canvas turned on its side, so after the quarter turn it covers the canvas itself.
    picture->setSize(canvasSize.transposed(), PictureItem::Fit::Cover);
    picture->setPos((canvasSize.width() - canvasSize.height()) / 2, (canvasSize.height() - canvasSize.width()) / 2);
    picture->setTurn(90);
    picture->setOpacity(0.7);
    return picture;
}
