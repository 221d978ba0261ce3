#pragma once

#include <memory>

#include "display/printer.h"

struct CupsCalls;

// The system's default printer through the CUPS scheduler: each document is one job of plain
// text, set so that its widest line and its longest page fit the paper (print_layout). No
// default destination (or no scheduler at all) counts as no printer. The CUPS library
// is loaded at the first print, not at start-up (it brings two dozen libraries of its own);
// without it printing fails with "libcups2 missing". Loading the library rather than running
// `lp` keeps the scheduler's own answers: no printer and a failed job stay apart, with the
// reason, and no command's output is read.
class CupsPrinter final : public Printer {
  public:
    // `library` is the file the CUPS library is loaded from.
    explicit CupsPrinter(const char* library = "libcups.so.2");
    ~CupsPrinter() override;
    PrintResult print(std::string_view title, std::string_view text) override;

  private:
    const char* m_library;
    std::unique_ptr<CupsCalls> m_cups; // once loaded
};
