// SPDX-License-Identifier: MIT
// Reading a record back from its stored JSON text. Text that is missing, the text null, text
// that is not JSON, JSON that is not an object, and an object the record cannot be built from
// all give none: a damaged entry never stops the game.
#pragma once

#include <optional>

#include <QString>

#include "json.h"

template <class Record>
std::optional<Record> recordFromStoredText(const std::optional<QString>& text)
{
    if (!text || *text == QStringLiteral("null"))
        return std::nullopt;
    try {
        const bf::Json parsed = bf::json::parse(text->toStdString());
        if (!parsed.is_object())
            return std::nullopt;
        return Record::fromJson(parsed);
    } catch (const bf::DecodeError&) {
        return std::nullopt;
    } catch (const bf::Json::exception&) {
        return std::nullopt;
    }
}

// A record's stored form: its JSON object as compact text, keys in the record's order.
template <class Record>
QString storedTextOf(const Record& record)
{
    return QString::fromStdString(record.toJson().dump());
}
