// SPDX-License-Identifier: MIT
// The loading overlay: a veil of black at 50 % over the whole window that takes every input,
// with a white card holding a spinner and "Đang tải...". Shown by the root while requests run.
#pragma once

#include <QWidget>

class LoadingDialog : public QWidget {
    Q_OBJECT
public:
    explicit LoadingDialog(QWidget* window);

    QWidget* card() const { return m_card; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void centreCard();

    QWidget* m_card;
};
