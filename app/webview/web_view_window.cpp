#include "webview/web_view_window.h"

#include <QPushButton>
#include <QSslCertificate>
#include <QSslError>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "log.h"

namespace {

// A page that lets through only certificates our deployment's CA vouches for.
class VerifyingPage : public QWebEnginePage {
public:
    explicit VerifyingPage(QObject* parent) : QWebEnginePage(parent)
    {
        connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
            const QList<QSslCertificate> chain = error.certificateChain();
            const QList<QSslError> problems = QSslCertificate::verify(chain, error.url().host());
            if (!chain.isEmpty() && problems.isEmpty()) {
                error.acceptCertificate();
                return;
            }
            bf::logLine("web view: certificate refused for " + error.url().host().toStdString());
            error.rejectCertificate();
        });
    }
};

} // namespace

WebViewWindow::WebViewWindow(QWidget* parent) : QWidget(parent), m_view(new QWebEngineView(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("BRACKENFOLD"));
    resize(1000, 625);
    m_view->setPage(new VerifyingPage(m_view));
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
    m_view->setUrl(address);
}
