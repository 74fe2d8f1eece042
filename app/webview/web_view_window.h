// SPDX-License-Identifier: MIT
// The in-app web view: a window with a page and a close button. A TLS certificate error is
// accepted only for an unknown authority whose chain ends at the deployment's CA; navigation stays
// on the site the window was opened for.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QWidget>

class QWebEnginePage;
class QWebEngineView;

class WebViewWindow : public QWidget {
    Q_OBJECT
public:
    // `cas`: the CAs whose certificates the page accepts besides the system's.
    explicit WebViewWindow(QList<QSslCertificate> cas, QWidget* parent = nullptr);
    void load(const QUrl& address);

private:
    QWebEngineView* m_view;
    QWebEnginePage* m_page = nullptr;
};
