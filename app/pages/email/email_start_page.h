// SPDX-License-Identifier: MIT
// Invites the player to write to the makers: the mail picture and the card both ask the desktop
// for a new, empty mail message ("mailto:"). The screen stays open.
#pragma once

#include "components/main_scaffold.h"

class TapArea;

class EmailStartPage : public MainScaffold {
    Q_OBJECT
public:
    explicit EmailStartPage(QWidget* parent = nullptr);

    TapArea* mailPicture() const { return m_mailPicture; }
    TapArea* card() const { return m_card; }
    TapArea* closeButton() const { return m_close; }

private:
    void openMailProgram();

    TapArea* m_mailPicture;
    TapArea* m_card;
    TapArea* m_close;
};
