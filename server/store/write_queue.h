// SPDX-License-Identifier: MIT
// Group commit: every write runs on one writer connection, and the writes that arrive while a
// commit is being synced share the next transaction. Each write is still atomic on its own (a
// savepoint), and its caller hears back only after the commit that holds it is on disk. With one
// fsync costing milliseconds, this is what lets many players' writes go through per fsync.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace bf::server {

class Connection;
class SqliteConnection;

class WriteQueue {
public:
    explicit WriteQueue(const std::filesystem::path& file);
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;
    // Finishes the writes already queued.
    ~WriteQueue();

    // Runs `work` inside a transaction and returns once that transaction is committed. An
    // exception from `work` undoes only its own changes and is rethrown here.
    void submit(std::function<void(Connection&)> work);

    // Most writes one transaction holds.
    static constexpr std::size_t kMaxBatch = 256;
    static constexpr std::chrono::milliseconds kCheckpointInterval{500};

private:
    struct Pending {
        std::function<void(Connection&)> work;
        std::promise<void> done;
    };

    void writeLoop(const std::filesystem::path& file);
    void commitBatch(Connection& connection, std::deque<Pending>& batch);
    void checkpointLoop(const std::filesystem::path& file);

    std::mutex m_mutex;
    std::condition_variable m_wake;           // the writer: new writes, or stopping
    std::condition_variable m_checkpointWake; // the checkpointer: stopping
    std::deque<Pending> m_pending;
    bool m_stopping = false;
    std::promise<void> m_opened;
    std::thread m_writer;
    std::thread m_checkpointer;
};

} // namespace bf::server
