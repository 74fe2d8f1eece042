// SPDX-License-Identifier: MIT
#include "pages/quiz/quiz_start_page.h"

#include "components/fixed_image.h"
#include "functions/global.h"
#include "pages/quiz/quiz_page.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {
constexpr qreal kPictureWidth = 350;
constexpr qreal kSpaceAboveButton = 60;
} // namespace

QuizStartPage::QuizStartPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    QGraphicsItem* canvas = body();
    const QSizeF canvasSize = Global::targetPlatform;

    // Top right: reaching 20 above the canvas and 105 beyond its right edge.
    auto* sky = PictureItem::asset(QStringLiteral("assets/images/image25.png"), kPictureWidth);
    new FixedImage(sky, -20, canvasSize.width() + 105 - kPictureWidth, canvas);

    // Bottom left: 80 beyond the left edge, 44 below the bottom.
    auto* hill = PictureItem::asset(QStringLiteral("assets/images/image22.png"), kPictureWidth);
    new FixedImage(hill, canvasSize.height() + 44 - hill->size().height(), -80, canvas);

    // The start button under 60 of space, the two centred on the canvas as one column.
    m_start = new TapArea([] {
        Global::back();
        Global::to(new QuizPage);
    });
    auto* button = PictureItem::asset(QStringLiteral("assets/images/image99.png"), kPictureWidth, m_start);
    const qreal columnHeight = kSpaceAboveButton + button->size().height();
    new FixedImage(m_start, (canvasSize.height() - columnHeight) / 2 + kSpaceAboveButton,
                   (canvasSize.width() - kPictureWidth) / 2, canvas);

    m_title = new TextItem(tr("Start the quiz"),
                           TextStyle{.family = font_family::dynaPuff(), .size = 90, .weight = QFont::Bold});
    new FixedImage(m_title, 20, 80, canvas);
}
