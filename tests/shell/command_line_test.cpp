#include "shell/command_line.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, OptionsAndBadUsage) {
    struct Case {
        std::vector<std::string_view> arguments;
        CommandAction action;
        const char* bad_argument;
    };
    const Case cases[] = {
        {{}, CommandAction::run, ""},
        {{"--help"}, CommandAction::help, ""},
        {{"-h"}, CommandAction::help, ""},
        {{"--version"}, CommandAction::version, ""},
        {{"-V"}, CommandAction::version, ""},
        {{"--version", "--help"}, CommandAction::version, ""},
        {{"--verbose"}, CommandAction::bad_usage, "--verbose"},
        {{"runner.set"}, CommandAction::bad_usage, "runner.set"},
        {{""}, CommandAction::bad_usage, ""},
        {{"-x", "--help"}, CommandAction::bad_usage, "-x"},
        {{"--HELP"}, CommandAction::bad_usage, "--HELP"},
    };
    for (const Case& c : cases) {
        const CommandLine command = parse_command_line(c.arguments);
        EXPECT_EQ(command.action, c.action) << testing::PrintToString(c.arguments);
        EXPECT_EQ(command.bad_argument, c.bad_argument);
    }
}

} // namespace
