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

// The library is loaded at the first print: a machine without it (or with something else in its
// place) gets a failure naming the package to install, and the caller saves the file instead.
TEST(CupsPrinter, WithoutTheLibraryPrintingFailsNamingIt) {
    for (const char* library : {"libzarnik-test-no-such-library.so.2", "libc.so.6"}) {
        CupsPrinter printer(library);
        const PrintResult result = printer.print("Running program", "Program for 10km race\n\f");
        EXPECT_EQ(result.status, PrintStatus::failed) << library;
        EXPECT_EQ(result.reason, "libcups2 missing") << library;
    }
}

} // namespace
