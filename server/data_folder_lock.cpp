// SPDX-License-Identifier: MIT
#include "data_folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace bf::server {

std::optional<DataFolderLock> DataFolderLock::tryTake(const std::filesystem::path& dataFolder)
{
    const std::filesystem::path file = dataFolder / "brackenfold-server.lock";
    // O_CLOEXEC keeps a program started by the server from inheriting the descriptor and with it
    // the lock. O_NOFOLLOW refuses a symbolic link in the file's place.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return std::nullopt;
        throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(error));
    }
    return DataFolderLock(fd);
}

DataFolderLock::~DataFolderLock()
{
    // A moved-from object holds -1 and must not close the descriptor its successor owns.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace bf::server
