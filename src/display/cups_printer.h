#pragma once

#include "display/printer.h"

// The system's default printer through the CUPS scheduler: each document is one job of plain
// text, set so that its widest line and its longest page fit the paper (print_layout). No
// default destination (or no scheduler at all) counts as no printer.
class CupsPrinter final : public Printer {
  public:
    PrintResult print(std::string_view title, std::string_view text) override;
};
