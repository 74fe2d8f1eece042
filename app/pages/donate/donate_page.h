// SPDX-License-Identifier: MIT
// The donation screen: the donation picture and two buttons, either of which closes this screen
// and opens the thanks screen, which then opens the campaign page.
#pragma once

#include "components/main_scaffold.h"

class ActionButton;
class IconButton;

class DonatePage : public MainScaffold {
    Q_OBJECT
public:
    explicit DonatePage(QWidget* parent = nullptr);

    ActionButton* gibbonButton() const { return m_gibbon; }
    ActionButton* biodiversityButton() const { return m_biodiversity; }
    IconButton* closeButton() const { return m_close; }

private:
    void donate();

    ActionButton* m_gibbon;
    ActionButton* m_biodiversity;
    IconButton* m_close;
    bool m_left = false;
};
