// SPDX-License-Identifier: MIT
// The persistent key-value store of text entries: one SQLite table in one file.
//
// Each write is one durable transaction (write-ahead log, synchronous=FULL), so a crash or a
// kill at any moment keeps every completed write. A file that is damaged or is not a database is
// moved aside (renamed with a time-stamp suffix, never deleted) and a fresh store is made in its
// place. The store never throws: a failed read is none, a failed write is false.
#pragma once

#include <optional>

#include <QString>

class QSqlError;

class TextStore {
public:
    explicit TextStore(QString databasePath);
    ~TextStore();
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    const QString& path() const { return m_path; }

    std::optional<QString> read(const QString& key);
    // Stores `text` under `key`; none removes the key. True when the change is on disk.
    bool write(const QString& key, const std::optional<QString>& text);

private:
    enum class Outcome { Done, Failed, Damaged };

    static Outcome failure(const char* what, const QSqlError& error);
    bool ensureOpen();
    Outcome tryOpen();
    void close();
    void moveDamagedFileAside();
    Outcome tryRead(const QString& key, std::optional<QString>& text);
    Outcome tryWrite(const QString& key, const std::optional<QString>& text);

    QString m_path;
    QString m_connectionName;
    bool m_open = false;
};
