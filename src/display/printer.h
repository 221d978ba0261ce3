#pragma once

#include <string>
#include <string_view>

// How a print job ended.
enum class PrintStatus {
    printed,    // the printer has taken the job
    no_printer, // the system has no default printer
    failed,     // there is a printer but it did not take the job
};

struct PrintResult {
    PrintStatus status = PrintStatus::printed;
    std::string reason; // why it failed, in a few words; empty otherwise
};

// The system printer: takes a whole document of plain text with LF line ends and form feeds.
class Printer {
  public:
    virtual ~Printer() = default;
    // Sends the text as one job named `title`.
    virtual PrintResult print(std::string_view title, std::string_view text) = 0;
};

// A machine without a printer.
class NoPrinter final : public Printer {
  public:
    PrintResult print(std::string_view, std::string_view) override {
        return {PrintStatus::no_printer, {}};
    }
};
