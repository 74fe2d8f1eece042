// SPDX-License-Identifier: MIT
#include "store/sqlite_backup.h"

#include "store/database.h"
#include "store/sqlite_schema.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace bf::server {

namespace {

namespace fs = std::filesystem;

// Owns one SQLite connection for as long as it is in scope. The inner blocks further down exist to
// end that scope, so a file is closed before it is synced, renamed or replaced.
class Handle {
public:
    Handle(const fs::path& file, int flags)
    {
        const int rc = sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually hands back a connection even when opening fails, and it carries the
            // error text; null means it could not allocate one. The message is copied before the
            // close frees it. The close has to happen here because a destructor does not run when
            // its constructor throws.
            const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw StoreError("cannot open " + file.string() + ": " + message);
        }
        // Waits up to 10 seconds for another connection's lock instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 10000);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { sqlite3_close(m_db); }
    sqlite3* get() const { return m_db; }

    // The first column of the statement's first row.
    std::string single(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(m_db));
        std::string value;
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            // The text belongs to the statement, so it is copied before sqlite3_finalize. SQL NULL
            // and a result without rows both come back as an empty string.
            value = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw StoreError(sqlite3_errmsg(m_db));
        return value;
    }

private:
    sqlite3* m_db = nullptr;
};

// A file name beside `target` that this process alone uses.
fs::path temporaryBeside(const fs::path& target, const char* what)
{
    // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) about "." + std::string&&.
    std::string name(".");
    // For the target /data/a.db, "partial" and process 4711 this gives /data/.a.db.partial-4711.
    // Staying in the target's folder keeps the later rename within one file system, where it
    // replaces the target in one step.
    name.append(target.filename().string()).append(".").append(what).append("-").append(std::to_string(getpid()));
    return target.parent_path() / name;
}

// Flushes a file or, with O_DIRECTORY, a folder. A rename is an entry in the folder, so the folder
// needs its own fsync for the new name to survive a power loss.
void syncFile(const fs::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Read before close, which may overwrite errno.
        const std::string error = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        throw StoreError("cannot write " + path.string() + " to disk: " + error);
    }
    ::close(fd);
}

// Copies the whole of `source` in one step: one read transaction, so one consistent moment,
// while a server keeps writing (WAL lets a reader and the writer run together).
void copyInto(const Handle& source, const fs::path& target)
{
    Handle copy(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (!backup)
        throw StoreError(sqlite3_errmsg(copy.get()));
    // -1 asks for all remaining pages in this one call. Anything but SQLITE_DONE, a lock included,
    // counts as failure, but the backup is finished first so that its resources are released
    // either way.
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        throw StoreError(std::string(sqlite3_errstr(stepped)));
    // One self-contained file, whatever the source's journal.
    copy.single("PRAGMA journal_mode=DELETE");
}

// Why `copy` is not a whole database of this server, or empty.
std::string problemOf(const Handle& copy)
{
    // SQLite may open a file that is no database and fail only at the first query, so such errors
    // become the answer here instead of leaving the function.
    try {
        // A sound database gives the single row "ok"; otherwise the first problem found ends up in
        // the message.
        const std::string check = copy.single("PRAGMA quick_check");
        if (check != "ok")
            return "it is damaged (" + check + ")";
        const int version = std::stoi(copy.single("PRAGMA user_version"));
        const std::string tables = copy.single(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
            "('users', 'tokens', 'pets', 'pet_accessories', 'animals', 'placements', 'seeds')");
        // user_version is 0 in a database that never set it. The count arrives as text and must
        // match the seven names in the query, so a database with only six of them is refused.
        if (version < 1 || tables != "7")
            return "it is not a brackenfold-server database";
        if (version > kSqliteSchemaVersion)
            return "it was written by a newer brackenfold-server (schema " + std::to_string(version)
                   + ", this one knows " + std::to_string(kSqliteSchemaVersion) + ")";
    } catch (const StoreError& error) {
        return std::string("it is not a brackenfold-server database (") + error.what() + ")";
    }
    return {};
}

// Source, copied into `target` through a checked temporary file.
void backupInto(const Handle& source, const fs::path& target, const fs::path& temporary)
{
    std::error_code ignored;
    // Clears what an interrupted run with the same process id may have left; a missing file is no
    // error.
    fs::remove(temporary, ignored);
    try {
        copyInto(source, temporary);
        {
            const Handle copy(temporary, SQLITE_OPEN_READONLY);
            if (const std::string problem = problemOf(copy); !problem.empty())
                throw StoreError("the copy does not check out: " + problem);
        }
        syncFile(temporary, O_RDONLY);
        // The order matters: the copy is checked and on disk before it takes the target's name, so
        // a failure up to here leaves an earlier backup untouched.
        fs::rename(temporary, target);
        syncFile(target.parent_path().empty() ? fs::path(".") : target.parent_path(), O_RDONLY | O_DIRECTORY);
    } catch (...) {
        fs::remove(temporary, ignored);
        throw;
    }
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    // weakly_canonical resolves links and also accepts a path whose last parts do not exist yet,
    // as with a new backup file.
    std::error_code error;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error) && !error;
}

} // namespace

void backupSqlite(const fs::path& source, const fs::path& target)
{
    if (!fs::exists(source))
        throw StoreError("no database at " + source.string()
                         + " (is --data right? the server makes it on its first start)");
    // The empty suffix tests the database file, the others the files SQLite keeps beside it: for
    // a.db also a.db-wal, a.db-shm and a.db-journal. Renaming a backup over any of them would
    // destroy live data.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path file = source;
        file += suffix;
        if (sameFile(file, target))
            throw StoreError(target.string() + " is the database itself: back up into another file");
    }
    if (fs::is_directory(target))
        throw StoreError(target.string() + " is a folder: name the backup file");
    // Without SQLITE_OPEN_CREATE a missing source is an error, not a new empty database. Write
    // access lets SQLite recover a leftover journal or set up the WAL's shared memory.
    const Handle database(source, SQLITE_OPEN_READWRITE);
    try {
        backupInto(database, target, temporaryBeside(target, "partial"));
    } catch (const fs::filesystem_error& error) {
        throw StoreError(error.what());
    }
}

// Prepares and checks the new database beside the old one, saves the old one to `keep`, and only
// then swaps them. Until the side files are removed, a failure leaves the current database in
// place.
void restoreSqlite(const fs::path& backup, const fs::path& database, const fs::path& keep)
{
    if (!fs::is_regular_file(backup))
        throw StoreError("no backup file at " + backup.string());
    const fs::path incoming = temporaryBeside(database, "restoring");
    std::error_code ignored;
    fs::remove(incoming, ignored);
    try {
        {
            const Handle source(backup, SQLITE_OPEN_READONLY);
            try {
                copyInto(source, incoming);
            } catch (const StoreError& error) {
                throw StoreError(backup.string() + " is not a brackenfold-server database ("
                                 + error.what() + ")");
            }
        }
        {
            // Checks the copy rather than the backup, since the copy is the file that goes into
            // service.
            const Handle copy(incoming, SQLITE_OPEN_READONLY);
            if (const std::string problem = problemOf(copy); !problem.empty())
                throw StoreError("cannot restore " + backup.string() + ": " + problem);
        }
        syncFile(incoming, O_RDONLY);
        // The database it replaces, with whatever its -wal still held.
        if (fs::exists(database)) {
            const Handle current(database, SQLITE_OPEN_READWRITE);
            // An earlier file at `keep` is replaced. If the current database cannot be copied or
            // fails the check, the exception ends the restore before anything of it is removed.
            backupInto(current, keep, temporaryBeside(keep, "partial"));
        }
        // A -wal left beside the new file would be replayed into it.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            fs::path file = database;
            file += suffix;
            // A file that does not exist is fine, but one that cannot be removed throws, so the
            // rename below never happens beside a stale -wal.
            fs::remove(file);
        }
        fs::rename(incoming, database);
        syncFile(database.parent_path().empty() ? fs::path(".") : database.parent_path(),
                 O_RDONLY | O_DIRECTORY);
    } catch (const fs::filesystem_error& error) {
        // After a successful rename `incoming` no longer exists, so this removes only an
        // unfinished copy. File system errors leave as StoreError, like the other failures here.
        fs::remove(incoming, ignored);
        throw StoreError(error.what());
    } catch (...) {
        fs::remove(incoming, ignored);
        throw;
    }
}

} // namespace bf::server
