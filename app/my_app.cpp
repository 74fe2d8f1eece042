// SPDX-License-Identifier: MIT
#include "my_app.h"

#include <QApplication>
#include <QStyleHints>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextEdit>

#include "components/loading_dialog.h"
#include "components/main_scaffold.h"
#include "functions/audio_utils.h"
#include "functions/global.h"
#include "functions/server_coins.h"
#include "get_controller/loading_controller.h"
#include "platform/assets.h"
#include "platform/modal_layer.h"
#include "platform/page_keys.h"
#include "platform/page_stack.h"
#include "routes.h"

QPalette MyApp::themePalette()
{
    // Deep purple as primary; light surfaces; the text colours of the classic light theme.
    const QColor primary(0x67, 0x3A, 0xB7);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0, 222));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xED, 0xE7, 0xF6));
    palette.setColor(QPalette::Text, QColor(0, 0, 0, 222));
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 153));
    palette.setColor(QPalette::Button, primary);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, primary);
    palette.setColor(QPalette::ToolTipBase, QColor(0x61, 0x61, 0x61));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 0, 97));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 0, 0, 97));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0, 0, 0, 97));
    return palette;
}

void MyApp::registerFallbackRoutes()
{
    Routes::addIfMissing(u"/", [] { return new MainScaffold; });
}

MyApp::MyApp(QWidget* parent)
    : QWidget(parent), m_pages(new PageStack(this)), m_loading(new LoadingDialog(this))
{
    setWindowTitle(QStringLiteral("BRACKENFOLD"));
    setPalette(themePalette());
    resize(kDefaultSize);
    m_loading->hide();

    Global::attach(this, m_pages);
    if (Global::loadingController) {
        m_loadingCounter = Global::loadingController->counter.subscribe([this](int count) {
            m_loading->setVisible(count > 0);
            if (count > 0)
                m_loading->raise();
        });
        m_loading->setVisible(Global::loadingController->counter.value() > 0);
    }
    qApp->installEventFilter(this);

    registerFallbackRoutes();
    Global::replaceAll(u"/");
}

void MyApp::setGameIcon()
{
    // Read as the PNG it is, without format detection: that asks every image format plugin first.
    QImageReader icon(assets::resourcePath(u"assets/icon/brackenfold.png"), "png");
    icon.setAutoDetectImageFormat(false);
    setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
}

MyApp::~MyApp()
{
    qApp->removeEventFilter(this);
}

void MyApp::resizeEvent(QResizeEvent*)
{
    m_pages->setGeometry(rect());
}

bool MyApp::belongsHere(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->window() == this;
}

namespace {

bool isTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

} // namespace

bool MyApp::isFullScreenToggle(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_F11 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && !key->isAutoRepeat();
}

bool MyApp::isBackRequest(QEvent* event) const
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        return (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
            || (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier) || key->key() == Qt::Key_Back;
    }
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
    return false;
}

bool MyApp::isLeftoverOfOpeningTap(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The second press of a dropped double click may come once more as the double click.
        if (event->type() == QEvent::MouseButtonDblClick && m_droppingTap)
            return true;
        const quint64 at = static_cast<QMouseEvent*>(event)->timestamp();
        QWidget* top = m_pages->top();
        // A press soon after one on another page is the rest of the tap sequence that opened
        // this page (a double click, a double tap), not a tap of its own. Events without a
        // time (0) cannot tell, and count as taps.
        const bool rest = m_pageAtLastPress && m_pageAtLastPress != top && m_lastPressAt != 0
            && at >= m_lastPressAt
            && at - m_lastPressAt <= quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        if (event->type() == QEvent::MouseButtonPress) {
            m_pageAtLastPress = top;
            m_lastPressAt = at;
        }
        m_droppingTap = rest;
        return rest;
    }
    case QEvent::MouseButtonRelease: {
        // A release belongs to the press before it, and goes the same way.
        const bool drop = m_droppingTap;
        m_droppingTap = false;
        return drop;
    }
    default:
        return false;
    }
}

bool MyApp::eventFilter(QObject* watched, QEvent* event)
{
    if (!belongsHere(watched))
        return false;
    if (isLeftoverOfOpeningTap(event))
        return true;
    // Dialogs and sheets handle their own keys and taps; the loading veil takes everything.
    const bool layerOpen = !ModalLayer::openLayers(this).isEmpty() || m_loading->isVisible();
    if (isFullScreenToggle(event)) {
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        return true;
    }
    if (isBackRequest(event)) {
        if (!layerOpen)
            Global::requestBack();
        if (!layerOpen || m_loading->isVisible())
            return true;
        return false;
    }
    if (event->type() == QEvent::KeyPress && !layerOpen && !isTextField(QApplication::focusWidget())) {
        if (auto* keys = dynamic_cast<PageKeys*>(m_pages->top()))
            return keys->pageKeyPressed(*static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::MouseButtonPress && !layerOpen) {
        // A tap anywhere on a page takes the focus away from a text field.
        QWidget* focused = QApplication::focusWidget();
        if (focused && focused != watched && isTextField(focused))
            focused->clearFocus();
    }
    return false;
}

void MyApp::report(AppLifecycle state)
{
    // Nothing follows leaving the window (closing also hides it).
    if (state == m_lifecycle || m_lifecycle == AppLifecycle::Detached)
        return;
    // Back in front after a long time away: the account may have earned or spent coins on
    // another computer meanwhile.
    if (state == AppLifecycle::Resumed && m_away.isValid() && m_away.elapsed() >= std::chrono::milliseconds(kLongAway).count())
        refreshServerBalance();
    if (state == AppLifecycle::Resumed)
        m_away.invalidate();
    else if (m_lifecycle == AppLifecycle::Resumed)
        m_away.start();
    m_lifecycle = state;
    AudioUtils::onLifecycle(state);
    Q_EMIT lifecycleChanged(state);
}

void MyApp::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        report(AppLifecycle::Hidden);
    else if (event->type() == QEvent::ActivationChange && !isMinimized() && isVisible())
        report(isActiveWindow() ? AppLifecycle::Resumed : AppLifecycle::Inactive);
}

void MyApp::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    report(AppLifecycle::Hidden);
}

void MyApp::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    report(AppLifecycle::Detached);
}
