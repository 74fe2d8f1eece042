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
#include <optional>
#include <thread>
#include <type_traits>

namespace bf::server {

class Connection;

class WriteQueue {
public:
    explicit WriteQueue(const std::filesystem::path& file);
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;
    // Finishes the writes already queued.
    ~WriteQueue();

    // Runs `job` inside a transaction and answers its result once that transaction is committed.
    // An exception from `job` undoes only that job's changes and is rethrown here.
    template <class Job>
    auto run(Job&& job) -> std::invoke_result_t<Job&, Connection&>
    {
        using Result = std::invoke_result_t<Job&, Connection&>;
        if constexpr (std::is_void_v<Result>) {
            submit([&job](Connection& connection) { job(connection); });
        } else {
            std::optional<Result> result;
            submit([&job, &result](Connection& connection) { result.emplace(job(connection)); });
            return std::move(*result);
        }
    }

    // Most writes one transaction holds.
    static constexpr std::size_t kMaxBatch = 256;
    static constexpr std::chrono::milliseconds kCheckpointInterval{500};

private:
    struct Pending {
        std::function<void(Connection&)> work;
        std::promise<void> done;
    };

    void submit(std::function<void(Connection&)> work);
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
