// SPDX-License-Identifier: MIT
// The way into the quiz: two corner pictures, the title and one start button. Starting closes
// this screen and opens the quiz in its place, on top of the home screen.
#pragma once

#include "components/main_scaffold.h"

class TapArea;
class TextItem;

class QuizStartPage : public MainScaffold {
    Q_OBJECT
public:
    explicit QuizStartPage(QWidget* parent = nullptr);

    TapArea* startButton() const { return m_start; }
    TextItem* title() const { return m_title; }

private:
    TapArea* m_start = nullptr;
    TextItem* m_title = nullptr;
};
