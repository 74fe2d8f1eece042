// The in-app web view: a window with a page and a close button. A TLS certificate error is
// accepted only when the certificate chain verifies against the deployment's CA.
#pragma once

#include <QWidget>

class QWebEngineView;

class WebViewWindow : public QWidget {
    Q_OBJECT
public:
    explicit WebViewWindow(QWidget* parent = nullptr);
    void load(const QUrl& address);

private:
    QWebEngineView* m_view;
};
