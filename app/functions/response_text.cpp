// SPDX-License-Identifier: MIT
#include "functions/response_text.h"

#include <QList>
#include <QString>

namespace {

// The usual names of the three sets (IANA names and aliases), lower case.
bool isOneOf(const QByteArray& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

QByteArray unquoted(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value.trimmed().toLower();
}

} // namespace

ResponseCharset charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        const QByteArray name = unquoted(parameter.mid(equals + 1));
        if (isOneOf(name, {"utf-8", "utf8", "csutf8"}))
            return ResponseCharset::Utf8;
        if (isOneOf(name, {"us-ascii", "ascii", "us", "iso-ir-6", "ansi_x3.4-1968", "ansi_x3.4-1986",
                           "iso_646.irv:1991", "iso646-us", "ibm367", "cp367", "csascii"}))
            return ResponseCharset::Ascii;
        return ResponseCharset::Latin1;
    }
    return ResponseCharset::Latin1;
}

std::optional<std::string> decodeResponseText(const QByteArray& body, ResponseCharset charset)
{
    switch (charset) {
    case ResponseCharset::Utf8:
        if (!body.isValidUtf8())
            return std::nullopt;
        return body.toStdString();
    case ResponseCharset::Ascii:
        for (const char byte : body)
            if (static_cast<unsigned char>(byte) > 0x7F)
                return std::nullopt;
        return body.toStdString();
    case ResponseCharset::Latin1:
        break;
    }
    return QString::fromLatin1(body).toStdString(); // every byte is a Latin-1 character
}
