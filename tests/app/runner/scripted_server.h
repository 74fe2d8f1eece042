// SPDX-License-Identifier: MIT
// An HTTPS server on loopback whose answers the test scripts, down to the raw body bytes, so the
// request runner can be shown malformed, mis-encoded, refused or missing answers. It records
// every request it receives. One connection per request ("Connection: close").
#pragma once

#include <functional>
#include <map>

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

struct ReceivedRequest {
    QByteArray method;
    QByteArray path;
    QByteArray query; // as sent, still percent-encoded; empty when there is none
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    bool hasHeader(const QByteArray& name) const { return headers.count(name) > 0; }
    QByteArray header(const QByteArray& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? QByteArray() : found->second;
    }
};

struct ScriptedAnswer {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8"; // empty: no Content-Type
    QByteArray body;
    bool silent = false; // never answer at all
    QByteArray location; // a "Location" header (for redirects)
    // After the head, body bytes without end (no Content-Length), until the client closes the
    // connection or kEndlessCap bytes have gone out.
    bool endless = false;
};

class ScriptedServer : public QTcpServer {
    Q_OBJECT
public:
    ScriptedServer(QSslCertificate certificate, QSslKey key);

    // Listens on a free loopback port; the base address is then "https://127.0.0.1:<port>/".
    bool start();
    QUrl base() const;
    std::string baseText() const { return base().toString().toStdString(); }

    // How every following request is answered.
    void answerWith(ScriptedAnswer answer);
    void answerWith(std::function<ScriptedAnswer(const ReceivedRequest&)> script);

    // Where an endless body stops at the latest, so a client that never stops reading does not
    // keep a test running.
    static constexpr qint64 kEndlessCap = 512 * 1024 * 1024;
    // Body bytes written for endless answers so far.
    qint64 endlessBytesSent() const { return m_endlessBytesSent; }

    const QList<ReceivedRequest>& requests() const { return m_requests; }
    void forgetRequests() { m_requests.clear(); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    std::function<ScriptedAnswer(const ReceivedRequest&)> m_script;
    QList<ReceivedRequest> m_requests;
    qint64 m_endlessBytesSent = 0;
};
