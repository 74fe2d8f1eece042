// SPDX-License-Identifier: MIT
// The makers' acknowledgements: a heading and one paragraph over the adoption background.
#pragma once

#include "components/main_scaffold.h"

class IconButton;
class TextItem;

class AboutPage : public MainScaffold {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

    TextItem* heading() const { return m_heading; }
    TextItem* paragraph() const { return m_paragraph; }
    IconButton* closeButton() const { return m_close; }

private:
    TextItem* m_heading;
    TextItem* m_paragraph;
    IconButton* m_close;
};
