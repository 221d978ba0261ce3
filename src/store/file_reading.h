#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An open file descriptor, closed when it goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

// Opens a file to read; extra_flags adds to the open's flags (O_NOFOLLOW, say). Only regular
// files and folders (whose reading fails at once with EISDIR) are taken: a FIFO or a device could
// block the program for good, so the open does not wait and anything else is refused as
// not_regular_file_error. Failures of the system throw its error for the file.
FileDescriptor open_for_reading(const std::string& file_name, int extra_flags = 0);

// One read of up to size bytes from the position: fewer at the end of the file. EINTR is retried;
// other failures throw the system's error for the file.
std::size_t read_at(const FileDescriptor& file, const std::string& file_name, std::int64_t position,
                    char* buffer, std::size_t size);

// Reads a whole file, opened as open_for_reading opens it; failures throw as it does.
std::string read_whole_file(const std::string& file_name);
