// SPDX-License-Identifier: MIT
#include "scripted_server.h"

#include <QSslSocket>

namespace {

// Answers HTTP requests over TLS on the loopback address with whatever the test has scripted. Each
// connection gathers bytes until parseRequest() finds a whole request, which is recorded and then
// handed to m_script. The answer it returns decides whether the client hears nothing, gets a body
// without end, or gets one response and a close. The script is looked up per request, so
// answerWith() also affects connections already open.
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Parses a complete request out of `buffer`; false while more bytes are needed.
bool parseRequest(const QByteArray& buffer, ReceivedRequest& request)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype question = target.indexOf('?');
    // For "/pets?id=3" the path is "/pets" and the query "id=3".
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    request.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
    }
    const qsizetype length = request.header("content-length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with headEnd 100 and length 20, 123 bytes are too few
    // and 124 are enough.
    if (buffer.size() < headEnd + 4 + length)
        return false;
    request.body = buffer.mid(headEnd + 4, length);
    return true;
}

} // namespace

ScriptedServer::ScriptedServer(QSslCertificate certificate, QSslKey key)
    : m_certificate(std::move(certificate)), m_key(std::move(key))
{
    // A script is in place from the start, since calling an empty std::function throws.
    answerWith(ScriptedAnswer{.body = R"({"isSuccess":true,"value":null})"});
}

bool ScriptedServer::start()
{
    // Port 0 lets the system pick a free port, so base() is only meaningful after this succeeds.
    return listen(QHostAddress::LocalHost, 0);
}

QUrl ScriptedServer::base() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(serverPort()));
}

void ScriptedServer::answerWith(ScriptedAnswer answer)
{
    m_script = [answer](const ReceivedRequest&) { return answer; };
}

void ScriptedServer::answerWith(std::function<ScriptedAnswer(const ReceivedRequest&)> script)
{
    m_script = std::move(script);
}

void ScriptedServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // One buffer per connection, kept alive by the handler, because a request may arrive over
    // several reads.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        ReceivedRequest request;
        if (!parseRequest(*buffer, request))
            return;
        buffer->clear();
        m_requests.append(request);
        const ScriptedAnswer answer = m_script(request);
        // The request is already recorded, and the socket stays open, so the client is left
        // waiting.
        if (answer.silent)
            return;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
        if (!answer.contentType.isEmpty())
            response += "Content-Type: " + answer.contentType + "\r\n";
        if (!answer.location.isEmpty())
            response += "Location: " + answer.location + "\r\n";
        if (answer.endless) {
            // Without a Content-Length the body lasts until the connection closes.
            response += "Connection: close\r\n\r\n" + answer.body;
            socket->write(response);
            // More body whenever the last piece has gone out, until the client hangs up.
            const QByteArray piece(64 * 1024, ' ');
            connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket, piece] {
                // Waiting for the socket to drain keeps at most one piece queued. The count is
                // shared by all connections and checked before adding, so it can pass the cap by
                // less than one piece.
                if (socket->encryptedBytesToWrite() > 0 || m_endlessBytesSent >= kEndlessCap)
                    return;
                m_endlessBytesSent += piece.size();
                socket->write(piece);
            });
            return;
        }
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
        response += answer.body;
        socket->write(response);
        // Closes only after the pending response has been written; the disconnected signal then
        // frees the socket.
        socket->disconnectFromHost();
    });
    socket->startServerEncryption();
}
