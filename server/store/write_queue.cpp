// SPDX-License-Identifier: MIT
#include "store/write_queue.h"

#include "store/sqlite_database.h"

#include <optional>

namespace bf::server {

WriteQueue::WriteQueue(const std::filesystem::path& file)
{
    m_checkpointer = std::thread([this, file] { checkpointLoop(file); });
    auto opened = m_opened.get_future();
    m_writer = std::thread([this, file] { writeLoop(file); });
    try {
        opened.get(); // a database that cannot be opened fails here, not on the first write
    } catch (...) {
        m_writer.join();
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_checkpointWake.notify_all();
        m_checkpointer.join();
        throw;
    }
}

WriteQueue::~WriteQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_checkpointWake.notify_all();
    m_writer.join();
    m_checkpointer.join();
}

void WriteQueue::checkpointLoop(const std::filesystem::path& file)
{
    try {
        SqliteConnection connection(file);
        std::unique_lock lock(m_mutex);
        while (!m_checkpointWake.wait_for(lock, kCheckpointInterval, [this] { return m_stopping; })) {
            lock.unlock();
            // PASSIVE never blocks the writer; the WAL is reused once a checkpoint has caught up.
            connection.exec("PRAGMA wal_checkpoint(PASSIVE)");
            lock.lock();
        }
        lock.unlock();
        connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const StoreError&) {
        // A missed checkpoint only leaves the WAL longer; SQLite checkpoints when it closes.
    }
}

void WriteQueue::submit(std::function<void(Connection&)> work)
{
    Pending pending{.work = std::move(work), .done = {}};
    auto done = pending.done.get_future();
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            throw StoreError("the store is shutting down");
        m_pending.push_back(std::move(pending));
    }
    m_wake.notify_one();
    done.get();
}

void WriteQueue::writeLoop(const std::filesystem::path& file)
{
    std::optional<SqliteConnection> connection;
    try {
        connection.emplace(file);
        // Checkpoints sync the database file: they run on the checkpointer thread instead, so
        // no commit waits behind one.
        connection->exec("PRAGMA wal_autocheckpoint=0");
        m_opened.set_value();
    } catch (...) {
        m_opened.set_exception(std::current_exception());
        return;
    }
    for (;;) {
        std::deque<Pending> batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_pending.empty())
                return; // stopping, and nothing left to write
            while (!m_pending.empty() && batch.size() < kMaxBatch) {
                batch.push_back(std::move(m_pending.front()));
                m_pending.pop_front();
            }
        }
        commitBatch(*connection, batch);
    }
}

void WriteQueue::commitBatch(Connection& connection, std::deque<Pending>& batch)
{
    std::vector<std::exception_ptr> failures(batch.size());
    try {
        connection.exec("BEGIN IMMEDIATE");
        for (std::size_t i = 0; i < batch.size(); ++i) {
            connection.exec("SAVEPOINT job");
            try {
                batch[i].work(connection);
                connection.exec("RELEASE job");
            } catch (...) {
                failures[i] = std::current_exception();
                connection.exec("ROLLBACK TO job");
                connection.exec("RELEASE job");
            }
        }
        connection.exec("COMMIT");
    } catch (...) {
        // The transaction itself failed (disk full, I/O error): nothing of the batch was written.
        const auto failure = std::current_exception();
        try {
            connection.exec("ROLLBACK");
        } catch (const StoreError&) {
            // SQLite may have rolled back already.
        }
        for (Pending& pending : batch)
            pending.done.set_exception(failure);
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (failures[i])
            batch[i].done.set_exception(failures[i]);
        else
            batch[i].done.set_value();
    }
}

} // namespace bf::server
