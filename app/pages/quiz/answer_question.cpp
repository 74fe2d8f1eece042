// SPDX-License-Identifier: MIT
#include "pages/quiz/answer_question.h"

#include <algorithm>

#include <QCursor>

#include "components/icon_button.h"
#include "platform/text_item.h"
#include "platform/vector_icon.h"
#include "platform/font_families.h"

namespace {
// Builds one answer row and turns a tap on it into a reported choice. The constructor makes the
// text and lays the row out; choose() later recolours that same text, adds the mark and any
// reward, lays out again and calls the callback. The row does not lock itself after a choice: the
// receiver of the callback has to call setAcceptsTap(false), or a second tap would add a second
// mark.
constexpr qreal kMarkSize = 24;
} // namespace

TextStyle defaultStyle()
{
    return TextStyle{.family = font_family::arturo()};
}

AnswerQuestion::AnswerQuestion(const bf::AsBean& answer, int position, const std::string& question, qreal width,
                               bool acceptsTap, std::function<void(const bf::AsBean&)> onAnswer,
                               QGraphicsItem* parent)
    : TapArea([this] { choose(); }, parent), m_answer(answer),
      m_identity(QString::fromStdString(question + "-" + answer.a)), m_letter(letterFor(position)), m_width(width),
      m_acceptsTap(acceptsTap), m_onAnswer(std::move(onAnswer)),
      m_text(new TextItem(m_letter + QStringLiteral(") ") + QString::fromStdString(answer.a), defaultStyle(), this))
{
    // The initialiser has already set the flag; this call gives the row the cursor that goes with
    // it.
    setAcceptsTap(acceptsTap);
    layOut();
}

QString AnswerQuestion::letterFor(int position)
{
    static const QString letters[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                      QStringLiteral("D")};
    return position >= 0 && position < 4 ? letters[position] : QString();
}

void AnswerQuestion::setAcceptsTap(bool accepts)
{
    m_acceptsTap = accepts;
    setCursor(QCursor(accepts ? Qt::PointingHandCursor : Qt::ArrowCursor));
}

void AnswerQuestion::choose()
{
    if (!m_acceptsTap)
        return;
    m_color = m_answer.c ? right : wrong;
    TextStyle chosen = defaultStyle();
    chosen.fill = m_color;
    m_text->setStyle(chosen);
    m_mark = new VectorIcon(m_answer.c ? VectorIcon::Glyph::Check : VectorIcon::Glyph::Close, kMarkSize, m_color,
                            this);
    if (m_answer.c) {
        TextStyle reward = defaultStyle();
        reward.fill = m_color;
        reward.lineHeight = 1.5;
        m_reward = new TextItem(tr("+5D"), reward, this);
    }
    layOut();
    // Called last, when the row already shows its result. The reference passed is to the row's own
    // member, so it is valid only while the row lives.
    m_onAnswer(m_answer);
}

void AnswerQuestion::layOut()
{
    // The text takes the width the mark and the reward leave.
    const qreal markWidth = m_mark ? m_mark->size() : 0;
    const qreal rewardWidth = m_reward ? m_reward->size().width() : 0;
    // The floor of 1 keeps the wrap width positive in a very narrow row. With a row of 400, a mark
    // of 24 and a reward of 40, the text gets 336, the mark starts at 336 and the reward at 360.
    m_text->setWrapWidth(qMax<qreal>(1, m_width - markWidth - rewardWidth));
    const qreal height = std::max({IconButton::kMinTarget, m_text->size().height(), markWidth,
                                   m_reward ? m_reward->size().height() : 0.0});
    m_text->setPos(0, (height - m_text->size().height()) / 2);
    qreal x = m_width - markWidth - rewardWidth;
    if (m_mark) {
        m_mark->setPos(x, (height - markWidth) / 2);
        x += markWidth;
    }
    if (m_reward)
        m_reward->setPos(x, (height - m_reward->size().height()) / 2);
    setSize(QSizeF(m_width, height));
}
