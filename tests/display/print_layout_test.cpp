#include "display/print_layout.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

// A program's printout: an 84-character rating line and 62 lines to a page of four weeks do not
// fit the printer's defaults of 10 characters and 6 lines an inch on A4 or Letter paper with
// half-inch margins; accents count as one character, and form feeds part the pages.
TEST(PrintLayout, TheWidestLineAndTheLongestPageFitOnA4AndLetter) {
    struct Case {
        const char* what;
        std::string text;
        PrintLayout layout;
    };
    const std::string rating_line(84, 'x');
    const Case cases[] = {
        {"a short text keeps the defaults", "Program\n\fweek 5\n", {10, 6, 36}},
        {"76 columns fit at 11 an inch", lines(3, std::string(76, 'x')), {11, 6, 36}},
        {"the rating line needs 12", rating_line + "\n", {12, 6, 36}},
        {"accented letters are one character each",
         lines(1, std::string(40, 'x')) + lines(1, std::string(""
                                                               "\xC3\xA9") +
                                                       std::string(76, 'x')),
         {11, 6, 36}},
        {"62 lines a page need 7 lines an inch on Letter",
         lines(62, "x") + "\f" + lines(10, "y"),
         {10, 7, 36}},
        {"pages are counted apart",
         lines(40, "x") + "\f" + lines(40, "y") + "\f" + lines(5, "z"),
         {10, 6, 36}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(print_layout(c.text), c.layout) << c.what;
}

} // namespace
