// SPDX-License-Identifier: MIT
#include "functions/answer_id.h"

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <array>

// Builds the id by filling all 16 bytes with random bits and then overwriting the time, version
// and variant parts.
QString timeOrderedAnswerId(const QDateTime& now)
{
    // Times before 1970 count as 0, since a negative value would wrap to a huge one.
    const quint64 milliseconds = static_cast<quint64>(std::max<qint64>(0, now.toMSecsSinceEpoch()));
    std::array<quint32, 4> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    QByteArray bytes(16, '\0');
    std::copy_n(reinterpret_cast<const char*>(random.data()), 16, bytes.data());
    // The highest byte goes first, with shifts from 40 down to 0, so later ids sort after earlier
    // ones.
    for (int i = 0; i < 6; ++i) // 48 bits of big-endian Unix milliseconds
        bytes[i] = static_cast<char>((milliseconds >> (8 * (5 - i))) & 0xff);
    bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x70); // version 7
    bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80); // the RFC's variant
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}
