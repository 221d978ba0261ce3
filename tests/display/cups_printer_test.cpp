#include <stdlib.h>

#include <gtest/gtest.h>

#include "display/cups_printer.h"

namespace {

// With no scheduler to ask there is no printer to take the job, and the caller falls back to the
// file; nothing may hang or claim to have printed.
TEST(CupsPrinter, WithoutASchedulerNothingIsPrinted) {
    ASSERT_EQ(::setenv("CUPS_SERVER", "/nonexistent/zarnik-test/cups.sock", 1), 0);
    CupsPrinter printer;
    const PrintResult result = printer.print("Running program", "Program for 10km race\n\f");
    EXPECT_NE(result.status, PrintStatus::printed);
    ::unsetenv("CUPS_SERVER");
}

} // namespace
