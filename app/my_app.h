// SPDX-License-Identifier: MIT
// The application root: the one window. Two layers: the page stack (under a tap that clears the
// keyboard focus) and the loading layer, up while the loading counter is positive. It reports
// the window's lifecycle to the background music, turns back requests into guarded pops, offers
// keys to the top page and toggles full screen with F11.
#pragma once

#include <chrono>

#include <QElapsedTimer>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "platform/app_lifecycle.h"
#include "platform/observable.h"

class LoadingDialog;
class PageStack;

class MyApp : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{1000, 625};

    // Builds the root and enters the start route "/".
    explicit MyApp(QWidget* parent = nullptr);
    ~MyApp() override;

    PageStack* pages() const { return m_pages; }
    LoadingDialog* loadingLayer() const { return m_loading; }
    AppLifecycle lifecycle() const { return m_lifecycle; }

    // The window's icon for the title bar and the task switcher. Decoding the 256-pixel picture
    // costs more than the rest of the root's construction and no frame's content shows it, so the
    // game sets it once the first frame is on screen.
    void setGameIcon();

    // The classic look with a colour scheme from the seed colour deep purple (#673AB7).
    static QPalette themePalette();
    // "/" shows an empty frame until the start decision registers its own page.
    static void registerFallbackRoutes();

Q_SIGNALS:
    void lifecycleChanged(AppLifecycle state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(AppLifecycle state);
    bool belongsHere(QObject* object) const;
    bool isBackRequest(QEvent* event) const;
    static bool isFullScreenToggle(QEvent* event);
    bool isLeftoverOfOpeningTap(QEvent* event);

    PageStack* m_pages;
    LoadingDialog* m_loading;
    Subscription m_loadingCounter;
    AppLifecycle m_lifecycle = AppLifecycle::Hidden;
    // Since the window left the front; invalid while it is in front.
    QElapsedTimer m_away;
    static constexpr std::chrono::hours kLongAway{1};
    // The top page and the time when the mouse was last pressed: the second press of a double
    // click that lands on a page opened by the first is not the new page's.
    QPointer<QWidget> m_pageAtLastPress;
    quint64 m_lastPressAt = 0;
    bool m_droppingTap = false;
};
