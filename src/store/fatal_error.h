#pragma once

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

// A failure of a platform service (a data file, the window limits, the record store). It ends the
// program: the entry restores the terminal, prints report() and exits with the error number.
class FatalError : public std::runtime_error {
  public:
    FatalError(int number, const std::string& what, std::string file = {}, int line = 0,
               int column = 0);

    int number() const { return m_number; }
    const std::string& file() const { return m_file; }
    int line() const { return m_line; }     // 1-based; 0 when the error is not tied to a line
    int column() const { return m_column; } // 1-based; 0 when not tied to a column

    // One line such as "zarnik: error 1401 (integer expected) in zarnik.def, line 3, column 17".
    std::string report() const;
    // The number and the cause alone, as messages on the screen show them: "error 7028 (No
    // space left on device)".
    std::string summary() const;

  private:
    int m_number;
    std::string m_file;
    int m_line;
    int m_column;
};

// Error numbers for the operating system's refusals: 7000 plus errno.
constexpr int os_error_number(int err) {
    return 7000 + err;
}

// A file to be read that is not a regular file (a FIFO, a device): refused as the
// operating system refuses what does not fit (EINVAL), before it can block anything.
constexpr int not_regular_file_error = os_error_number(EINVAL);

// Whether the error is the system's refusal to write that leaves what is there readable: a full
// disk or quota, a read-only file system, a file or folder that may not be written.
bool refuses_writing(const FatalError& error);

// Throws the operating system's refusal err (an errno value) as a FatalError naming the file.
[[noreturn]] void throw_os_error(int err, const std::string& file_name);

// Runs the body of a program's entry and gives the exit code: the body's own, or, when a
// FatalError escapes it, the error's number after its report is printed; any other exception
// prints its text and gives 1. What the body holds, the terminal included, is gone by then.
int run_entry(const std::function<int()>& body);
