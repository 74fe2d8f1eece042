// SPDX-License-Identifier: MIT
// One answer choice of the quiz as a row: "A) " and the answer's text, black until chosen; the
// chosen row turns green with a check and "+5D" when right, red with a cross when wrong. A row
// takes a tap only while the quiz accepts one, and tells the quiz which answer was chosen.
#pragma once

#include <functional>
#include <string>

#include <QColor>

#include "objects/data_animal.h"
#include "platform/tap_area.h"
#include "platform/text_style.h"

class TextItem;
class VectorIcon;

// The quiz's text style: the "Arturo" family, everything else as any text on the canvas.
TextStyle defaultStyle();

class AnswerQuestion : public TapArea {
    Q_OBJECT
public:
    static inline const QColor notChosen{0x00, 0x00, 0x00};
    static inline const QColor right{0x4C, 0xAF, 0x50};
    static inline const QColor wrong{0xF4, 0x43, 0x36};

    // `position`: the answer's index in its question's list; `question`: that question's text.
    AnswerQuestion(const bf::AsBean& answer, int position, const std::string& question, qreal width,
                   bool acceptsTap, std::function<void(const bf::AsBean&)> onAnswer,
                   QGraphicsItem* parent = nullptr);

    // "A" to "D" for the first four positions, nothing after them.
    static QString letterFor(int position);

    const bf::AsBean& answer() const { return m_answer; }
    // The question's text, "-", the answer's text: the row of one answer of one question.
    QString identity() const { return m_identity; }
    QString letter() const { return m_letter; }
    QColor color() const { return m_color; }
    bool acceptsTap() const { return m_acceptsTap; }
    void setAcceptsTap(bool accepts);
    // What a tap does: takes its colour and tells the quiz, only while the row accepts a tap.
    void choose();

    TextItem* text() const { return m_text; }
    // The check or cross once chosen, otherwise nullptr; the same for the "+5D" of a right answer.
    VectorIcon* mark() const { return m_mark; }
    TextItem* reward() const { return m_reward; }

private:
    void layOut();

    bf::AsBean m_answer;
    QString m_identity;
    QString m_letter;
    qreal m_width;
    bool m_acceptsTap;
    std::function<void(const bf::AsBean&)> m_onAnswer;
    QColor m_color = notChosen;
    TextItem* m_text;
    VectorIcon* m_mark = nullptr;
    TextItem* m_reward = nullptr;
};
