/*
 * Opens files without waiting on them and reads them either one piece at a position or whole. The
 * readers work through a FileDescriptor, whose destructor closes the descriptor on every way out,
 * a throw included. Until that object exists, open_for_reading has to close the descriptor itself
 * before it throws.
 */
#include "store/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/fatal_error.h"

FileDescriptor::~FileDescriptor() {
    ::close(m_fd);
}

FileDescriptor open_for_reading(const std::string& file_name, int extra_flags) {
    int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | extra_flags);
    if (fd < 0)
        throw_os_error(errno, file_name);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // The close may overwrite errno, so the code left by fstat is saved first.
        const int err = errno;
        ::close(fd);
        throw_os_error(err, file_name);
    }
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        ::close(fd);
        throw FatalError(not_regular_file_error, "not a regular file", file_name);
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return FileDescriptor(fd);
}

std::size_t read_at(const FileDescriptor& file, const std::string& file_name, std::int64_t position,
                    char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::pread(file.get(), buffer, size, static_cast<off_t>(position));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw_os_error(errno, file_name);
    }
}

std::string read_whole_file(const std::string& file_name) {
    FileDescriptor file = open_for_reading(file_name);
    struct stat status {};
    // Stays 0 for a folder or a failed fstat; the loop then finds the end by itself, from a buffer
    // of 4096 bytes. A file of 5000 bytes gets 5001: one read fills 5000, the next has one byte of
    // room and returns 0.
    std::size_t expected = 0;
    if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode))
        expected = static_cast<std::size_t>(status.st_size);
    // One byte more than expected, so that the end of a regular file takes no second buffer.
    std::string content(std::max<std::size_t>(expected + 1, 4096), '\0');
    std::size_t size = 0;
    for (;;) {
        // With no room left, read would be asked for 0 bytes and return 0, which the loop would
        // take for the end of the file.
        if (size == content.size())
            content.resize(content.size() * 2);
        ssize_t got = ::read(file.get(), content.data() + size, content.size() - size);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw_os_error(errno, file_name);
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    content.resize(size);
    return content;
}
