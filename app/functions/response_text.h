// SPDX-License-Identifier: MIT
// The text of a backend answer, decoded with the character set its Content-Type names.
#pragma once

#include <optional>
#include <string>

#include <QByteArray>
#include <QString>

enum class ResponseCharset { Utf8, Latin1, Ascii };

// The set named by the "charset" parameter of `contentType`; Latin-1 when none is named or the
// named one is none of UTF-8, Latin-1 and ASCII.
ResponseCharset charsetOf(const QByteArray& contentType);

// The body as UTF-8 text, or none when it holds bytes that are not valid in `charset`. A UTF-8
// body is only checked, not converted: answers can be large.
std::optional<std::string> decodeResponseText(const QByteArray& body, ResponseCharset charset);
