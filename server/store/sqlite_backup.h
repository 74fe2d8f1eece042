// SPDX-License-Identifier: MIT
// Backups of the SQLite store, taken with SQLite's online backup API: a consistent copy of one
// moment even while a server writes, which a file copy of a database in WAL mode is not (it
// misses whatever still sits in the -wal file).
#pragma once

#include <filesystem>

namespace bf::server {

// Copies the database `source` into `target`, through a temporary file beside `target` that is
// renamed once complete and checked, so `target` is never a partial copy. The copy is one file
// (no -wal), readable by its owner only. Throws StoreError, leaving `target` as it was.
void backupSqlite(const std::filesystem::path& source, const std::filesystem::path& target);

// Replaces the database `database` with the backup `backup`, once the backup is checked to be a
// database of this server (whole, with its tables, of a schema this server knows). The replaced
// database is first copied to `keep`. The caller makes sure no server uses `database`. Throws
// StoreError, leaving `database` as it was.
void restoreSqlite(const std::filesystem::path& backup, const std::filesystem::path& database,
                   const std::filesystem::path& keep);

} // namespace bf::server
