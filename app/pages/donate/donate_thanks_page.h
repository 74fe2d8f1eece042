// SPDX-License-Identifier: MIT
// Thanks for a donation: decorations and an arched caption for three seconds; then, if still
// shown, the campaign page opens in the browser and this screen closes. Closed earlier, nothing
// opens.
#pragma once

#include <QTimer>

#include "components/main_scaffold.h"

class TextItem;

class DonateThanksPage : public MainScaffold {
    Q_OBJECT
public:
    static constexpr int kShownMs = 3000;

    explicit DonateThanksPage(QWidget* parent = nullptr);

    TextItem* caption() const { return m_caption; }

private:
    void openCampaign();

    TextItem* m_caption;
    QTimer m_timer;
};
