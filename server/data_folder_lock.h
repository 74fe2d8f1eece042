// SPDX-License-Identifier: MIT
// The serving process's claim on a SQLite data folder: an exclusive lock on a file in it, held
// while it serves. restore takes the same lock, so it never replaces the database under a running
// server, and a second server on the same folder stops at once. The kernel drops the lock with
// the process, however it ends.
#pragma once

#include <filesystem>
#include <optional>

namespace bf::server {

class DataFolderLock {
public:
    // The lock, or none when another process holds it. Throws std::runtime_error when the lock
    // file cannot be made.
    static std::optional<DataFolderLock> tryTake(const std::filesystem::path& dataFolder);

    DataFolderLock(DataFolderLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int fd) : m_fd(fd) {}
    int m_fd;
};

} // namespace bf::server
