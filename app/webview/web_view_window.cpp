// SPDX-License-Identifier: MIT
#include "webview/web_view_window.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslError>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "log.h"
#include "webview/web_view_address.h"

namespace {

// A page that lets through only certificates our deployment's CA vouches for, and stays on the
// site it was opened for: links elsewhere open in the system browser.
class VerifyingPage : public QWebEnginePage {
public:
    VerifyingPage(QList<QSslCertificate> cas, QObject* parent) : QWebEnginePage(parent)
    {
        connect(this, &QWebEnginePage::certificateError, this, [cas](QWebEngineCertificateError error) {
            const bool unknownAuthority = error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid;
            if (webview::acceptsCertificateError(unknownAuthority, error.certificateChain(), error.url().host(),
                                                 cas)) {
                error.acceptCertificate();
                return;
            }
            bf::logLine("web view: certificate refused for " + error.url().host().toStdString());
            error.rejectCertificate();
        });
    }

    void setOpened(const QUrl& address) { m_opened = address; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame || m_opened.isEmpty() || webview::staysInView(m_opened, url))
            return true;
        // Only what the player asked for leaves the game; a redirect or a script is just refused.
        const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
        if (web && type == NavigationTypeLinkClicked)
            QDesktopServices::openUrl(url);
        else
            bf::logLine("web view: navigation refused to " + url.host().toStdString());
        return false;
    }

private:
    QUrl m_opened;
};

} // namespace

WebViewWindow::WebViewWindow(QList<QSslCertificate> cas, QWidget* parent)
    : QWidget(parent), m_view(new QWebEngineView(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("BRACKENFOLD"));
    resize(1000, 625);
    m_page = new VerifyingPage(std::move(cas), m_view);
    m_view->setPage(m_page);
    // One line per page shown, so whoever started the helper can tell what it shows.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        bf::logLine("web view: " + std::string(ok ? "showing " : "cannot show ") + m_page->url().toString().toStdString()
                    + " (" + m_page->title().toStdString() + ")");
    });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(close, 0, Qt::AlignRight);
    column->addWidget(m_view, 1);
}

void WebViewWindow::load(const QUrl& address)
{
    static_cast<VerifyingPage*>(m_page)->setOpened(address);
    m_view->setUrl(address);
}
