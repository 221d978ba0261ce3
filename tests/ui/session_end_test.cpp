/*
 * Checks how a SessionEnd thrown inside run_session becomes an exit status and a message on
 * standard error, and that other results pass through unchanged.
 */
#include "ui/session_end.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(SessionEnd, EachReasonHasItsExitStatusAndOnlyAReportIsPrinted) {
    struct Case {
        EndReason reason;
        const char* report;
        int status;
        const char* printed;
    };
    // The two signal reasons give 128 plus the signal number, as a shell reports it: 128 + 1 for
    // SIGHUP is 129, 128 + 15 for SIGTERM is 143.
    const Case cases[] = {
        {EndReason::terminal_unusable, "cannot use the terminal type \"dumb\"", 3,
         "zarnik: cannot use the terminal type \"dumb\"\n"},
        {EndReason::hangup, "", 129, ""},
        {EndReason::terminate, "", 143, ""},
        {EndReason::input_ended, "the keyboard input has ended", 1,
         "zarnik: the keyboard input has ended\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SessionEnd(c.reason, c.report).status(), c.status) << c.status;
        testing::internal::CaptureStderr();
        // The return type is spelled out because a lambda that only throws would be deduced as
        // void, and run_session hands on an int.
        const int status = run_session([&]() -> int { throw SessionEnd(c.reason, c.report); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_EQ(status, c.status);
    }
}

TEST(SessionEnd, RunSessionGivesTheBodysStatusAndLetsOtherErrorsPass) {
    EXPECT_EQ(run_session([] { return 7; }), 7);
    EXPECT_THROW(run_session([]() -> int { throw std::runtime_error("other"); }),
                 std::runtime_error);
}

} // namespace
