// SPDX-License-Identifier: MIT
// A URL opener that opens nothing and remembers every address it was asked for.
#pragma once

#include <QList>
#include <QUrl>

#include "platform/url_opener.h"

class RecordingUrlOpener : public UrlOpener {
public:
    QFuture<bool> openExternal(const QUrl& address) override
    {
        external.append(address);
        return QtFuture::makeReadyFuture(answer);
    }
    void openInWebView(const QUrl& address) override { webView.append(address); }

    void forget()
    {
        external.clear();
        webView.clear();
    }

    QList<QUrl> external;
    QList<QUrl> webView;
    bool answer = true; // what the desktop says to openExternal
};
