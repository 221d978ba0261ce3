#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "help/help_source.h"

namespace {

constexpr const char* sample = "# comment\n"
                               "\n"
                               "== one two | First | 112 7 | 2 3 10 40\n"
                               "\n"
                               "Line \"a\"  \n"
                               "\n"
                               "Line b\n"
                               "\n"
                               "== three | Caf\xC3\xA9 | 7 0 | 0 0 3 20\n"
                               "x\\y\n";

TEST(HelpSource, ReadsHeadersAndTexts) {
    const auto texts = parse_help_source(sample);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].contexts, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(texts[0].title, "First");
    EXPECT_EQ(texts[0].window_attribute, 112);
    EXPECT_EQ(texts[0].frame_attribute, 7);
    EXPECT_EQ(texts[0].row, 2);
    EXPECT_EQ(texts[0].column, 3);
    EXPECT_EQ(texts[0].height, 10);
    EXPECT_EQ(texts[0].width, 40);
    EXPECT_EQ(texts[0].text, "Line \"a\"\n\nLine b"); // empty lines around it dropped
    EXPECT_EQ(texts[1].title, "Caf\x82");             // PC text
    EXPECT_EQ(texts[1].text, "x\\y");
}

TEST(HelpSource, BuildsOneLinePerTextAndAnEntryPerContext) {
    const HelpFiles files = build_help_files(parse_help_source(sample));
    const std::string first = "h(\"Line \\\"a\\\"\\n\\nLine b\")\r\n";
    EXPECT_EQ(files.help_file, first + "h(\"x\\\\y\")\r\n");
    EXPECT_EQ(files.index_lines, (std::vector<std::string>{
                                     "helptext(\"one\",112,7,\"First\",2,3,10,40,0)",
                                     "helptext(\"two\",112,7,\"First\",2,3,10,40,0)",
                                     "helptext(\"three\",7,0,\"Caf\x82\",0,0,3,20," +
                                         std::to_string(first.size()) + ")",
                                 }));
}

TEST(HelpSource, RefusesMalformedSources) {
    const char* bad[] = {
        "stray text\n== a | T | 7 7 | 0 0 5 20\n",
        "== a | T | 7 | 0 0 5 20\n",                        // one attribute
        "== a | T | 7 7 | 0 0 5\n",                         // three numbers for the window
        "== a | T | 7 x | 0 0 5 20\n",                      // not a number
        "== | T | 7 7 | 0 0 5 20\n",                        // no context
        "== a T 7 7 0 0 5 20\n",                            // no parts
        "== a | T | 7 300 | 0 0 5 20\n",                    // attribute out of range
        "== a | T | 7 7 | 20 0 5 20\n",                     // over the status line
        "== a | T | 7 7 | 0 70 5 20\n",                     // beyond its right edge
        "== a | T | 7 7 | 0 0 5 20\nwide line of 19 chr\n", // wider than the 18-column inside
        "== a | T | 7 7 | 0 0 5 20\n== b a | T | 7 7 | 0 0 5 20\n", // a named twice
    };
    for (const char* source : bad)
        EXPECT_THROW(parse_help_source(source), HelpSourceError) << source;
    EXPECT_NO_THROW(parse_help_source("== a | T | 7 0 | 0 0 5 20\nline of 20 chars ok\n"));
    try {
        parse_help_source("== a | T | 7 7 | 0 0 5 20\nok\nwide line of 19 chr\n");
    } catch (const HelpSourceError& error) {
        EXPECT_EQ(error.line(), 3);
    }
}

TEST(HelpSource, IndexReplacesTheOldOneAndKeepsTheOtherLines) {
    const std::vector<std::string> index{"helptext(new1)", "helptext(new2)"};
    EXPECT_EQ(replace_help_index("a\r\nhelptext(old1)\r\nb\r\nhelptext(old2)\r\n", index),
              "a\r\nhelptext(new1)\r\nhelptext(new2)\r\nb\r\n");
    // No index yet: it goes at the end, with the file's own line ends.
    EXPECT_EQ(replace_help_index("a\nb", index), "a\nb\nhelptext(new1)\nhelptext(new2)\n");
    EXPECT_EQ(replace_help_index("", index), "helptext(new1)\r\nhelptext(new2)\r\n");
    // Only lines that are helptext facts go; other kinds naming it stay.
    EXPECT_EQ(replace_help_index("str_value(\"helptext(\",\"x\")\n", {}),
              "str_value(\"helptext(\",\"x\")\n");
}

} // namespace
