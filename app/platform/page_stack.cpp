// SPDX-License-Identifier: MIT
#include "platform/page_stack.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include "platform/freed_memory.h"

namespace {
// Keeps a list of widgets laid over one another and animates changes at its end with an opacity
// effect. Pushing and replacing change the list first, start a fade-in and then announce the new
// top, so listeners run while the fade is still beginning. When that fade ends, replaced pages are
// deleted and covered ones hidden. A popped page leaves the list at once but stays a child widget
// until its fade-out ends.
constexpr int kFadeMs = 300;

QPropertyAnimation* fade(QWidget* page, qreal from, qreal to)
{
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(from);
    page->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", page);
    animation->setDuration(kFadeMs);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}
} // namespace

PageStack::PageStack(QWidget* parent) : QWidget(parent)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

void PageStack::adopt(QWidget* page)
{
    connect(page, &QObject::destroyed, this, [] { releaseFreedMemorySoon(); });
    // Reparenting hides a widget, so the page has to be shown again and then raised above its
    // siblings.
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    page->raise();
}

void PageStack::push(QWidget* page, bool guarded)
{
    QList<QPointer<QWidget>> none;
    m_pages.append({page, guarded});
    adopt(page);
    fadeIn(page, none);
    Q_EMIT topChanged(page);
}

bool PageStack::pop()
{
    // Drop pages that were deleted from elsewhere before counting.
    m_pages.removeIf([](const Entry& entry) { return entry.page.isNull(); });
    if (m_pages.size() < 2)
        return false;
    QWidget* leaving = m_pages.takeLast().page;
    QWidget* revealed = top();
    revealed->show();
    // The revealed page may have been hidden by an earlier fade-in; it goes directly beneath the
    // leaving one, which fades away over it.
    revealed->stackUnder(leaving);
    fadeOutAndDelete(leaving);
    Q_EMIT topChanged(revealed);
    return true;
}

void PageStack::replaceAll(QWidget* page)
{
    // Gathered before the list is overwritten. `page` must not be on the stack already, or it
    // would be deleted along with the old pages.
    QList<QPointer<QWidget>> leaving;
    for (const Entry& entry : m_pages)
        if (entry.page)
            leaving.append(entry.page);
    m_pages = {{page, false}};
    adopt(page);
    fadeIn(page, leaving);
    Q_EMIT topChanged(page);
}

void PageStack::fadeIn(QWidget* page, QList<QPointer<QWidget>> leaving)
{
    // The leaving pages stay visible under the new one until it is fully shown.
    for (const QPointer<QWidget>& old : leaving)
        old->setEnabled(false);
    QPropertyAnimation* animation = fade(page, 0, 1);
    QPointer<QWidget> shown(page);
    connect(animation, &QPropertyAnimation::finished, this, [this, shown, leaving] {
        for (const QPointer<QWidget>& old : leaving)
            if (old)
                old->deleteLater();
        if (!shown)
            return;
        shown->setGraphicsEffect(nullptr);
        // If B was pushed while A was still fading in, A is no longer the top here; hiding the
        // others would hide B, whose own fade does the hiding instead.
        if (shown == top())
            hideAllBut(shown);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageStack::fadeOutAndDelete(QWidget* page)
{
    page->setEnabled(false);
    QPropertyAnimation* animation = fade(page, 1, 0);
    connect(animation, &QPropertyAnimation::finished, page, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageStack::hideAllBut(QWidget* page)
{
    for (const Entry& entry : m_pages)
        if (entry.page && entry.page != page)
            entry.page->hide();
}

QWidget* PageStack::top() const
{
    for (qsizetype i = m_pages.size() - 1; i >= 0; --i)
        if (m_pages[i].page)
            return m_pages[i].page;
    return nullptr;
}

QWidget* PageStack::pageAt(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index].page.data() : nullptr;
}

bool PageStack::contains(const QWidget* page) const
{
    // Null is refused first: an entry whose page was deleted holds null and would match it.
    return page && std::any_of(m_pages.begin(), m_pages.end(), [page](const Entry& entry) { return entry.page == page; });
}

bool PageStack::isTopGuarded() const
{
    return !m_pages.isEmpty() && m_pages.last().page && m_pages.last().guarded;
}

void PageStack::resizeEvent(QResizeEvent* event)
{
    // Goes through the children rather than the list, so that a popped page still fading out is
    // resized too.
    for (QObject* child : children())
        if (auto* page = qobject_cast<QWidget*>(child))
            page->setGeometry(QRect(QPoint(0, 0), event->size()));
}
