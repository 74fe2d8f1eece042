// SPDX-License-Identifier: MIT
// The navigation stack of the window: pages are widgets laid over each other, the top one in
// front. Pushing and replacing fade the new page in, popping fades the old one out (300 ms,
// ease-out-quadratic); pages hidden under the top one are not drawn.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class PageStack : public QWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget* parent = nullptr);

    // `guarded`: back requests (Escape, the mouse's back button, Alt+Left) may close this page.
    void push(QWidget* page, bool guarded);
    // Removes the top page; false when only one page is left (the stack is never emptied).
    bool pop();
    // Removes every page and shows `page` as the only one.
    void replaceAll(QWidget* page);

    QWidget* top() const;
    int depth() const { return int(m_pages.size()); }
    QWidget* pageAt(int index) const;
    // Whether `page` is on the stack (a popped page fading out is not).
    bool contains(const QWidget* page) const;
    bool isTopGuarded() const;

Q_SIGNALS:
    void topChanged(QWidget* page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> page;
        bool guarded = false;
    };
    void adopt(QWidget* page);
    void fadeIn(QWidget* page, QList<QPointer<QWidget>> leaving);
    void fadeOutAndDelete(QWidget* page);
    void hideAllBut(QWidget* page);

    QList<Entry> m_pages;
};
