#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "help/help_context.h"
#include "help/help_source.h"
#include "help/show_help.h"
#include "store/fact_database.h"
#include "store/fact_reader.h"
#include "support/scripted_terminal.h"
#include "support/test_files.h"
#include "ui/screen.h"
#include "ui/screen_text.h"

namespace {

constexpr const char* source = "== alpha | Alpha help | 31 30 | 4 10 8 30\n"
                               "Alpha line 1\nAlpha line 2\n"
                               "== beta | Beta help | 112 112 | 2 2 6 40\n"
                               "Beta line 1\nBeta line 2\nBeta line 3\nBeta line 4\n"
                               "Beta line 5\nBeta line 6\nBeta line 7\nBeta needle\n";

// A help file and its index in a folder of its own.
class ShowHelp : public ::testing::Test {
  protected:
    void SetUp() override {
        const HelpFiles files = build_help_files(parse_help_source(source));
        help_file = folder.write("zarnik.hlp", files.help_file);
        for (const std::string& line : files.index_lines)
            add_fact(line);
        db.add(make_fact(FactKind::helpfile, {Value(help_file)}));
    }

    void add_fact(const std::string& line) {
        db.add(read_fact(line, globdata_section(), db.symbols()));
    }
    void paint_background() {
        for (int row = 0; row < 25; ++row)
            screen.write_field(row, 0, 80, std::string(80, static_cast<char>('a' + row)));
    }

    TempFolder folder;
    FactDatabase db;
    ScriptedTerminal terminal;
    Screen screen{terminal};
    std::string help_file;
};

TEST_F(ShowHelp, ShowsTheTextInItsOwnWindowAndRestoresWhatItCovered) {
    paint_background();
    const ScreenGrid before = screen.grid();
    terminal.then([this] {
        EXPECT_EQ(terminal.text_at(4, 10, 30), "┌─────────Alpha help─────────┐");
        EXPECT_EQ(terminal.text_at(5, 10, 30), "│Alpha line 1                │");
        EXPECT_EQ(terminal.text_at(6, 10, 30), "│Alpha line 2                │");
        EXPECT_EQ(terminal.text_at(11, 10, 30), "└────────────────────────────┘");
        EXPECT_EQ(terminal.attribute_at(4, 10), 30);
        EXPECT_EQ(terminal.attribute_at(5, 11), 31);
        EXPECT_EQ(terminal.row_text(24).substr(0, 7), "F5-Zoom");
        EXPECT_EQ(screen.current_window(), 81);
    });
    terminal.key(Key::fkey(10));
    EXPECT_EQ(show_help(db, screen, "alpha"), HelpFound::yes);
    EXPECT_EQ(screen.grid(), before);
    EXPECT_EQ(screen.open_window_count(), 0);
}

TEST_F(ShowHelp, ViewerKeysScrollAndEscEnds) {
    terminal.key(KeyKind::pgdn);
    terminal.then([this] { EXPECT_EQ(terminal.text_at(3, 3, 11), "Beta line 5"); });
    terminal.key(KeyKind::up);
    terminal.then([this] { EXPECT_EQ(terminal.text_at(3, 3, 11), "Beta line 4"); });
    terminal.key(KeyKind::ctrlhome);
    terminal.then([this] { EXPECT_EQ(terminal.text_at(3, 3, 11), "Beta line 1"); });
    terminal.key(KeyKind::esc);
    EXPECT_EQ(show_help(db, screen, "beta"), HelpFound::yes);
    EXPECT_EQ(terminal.keys_left(), 0u);
}

TEST_F(ShowHelp, TheFirstEntryOfAKeyIsUsed) {
    // A second entry for alpha, pointing at beta's text, loaded later.
    add_fact("helptext(\"alpha\",7,7,\"Other\",0,0,10,40,0)");
    terminal.then([this] { EXPECT_EQ(terminal.text_at(5, 11, 12), "Alpha line 1"); });
    terminal.key(KeyKind::esc);
    show_help(db, screen, "alpha");
}

TEST_F(ShowHelp, AKeyWithoutAnEntryShowsNothing) {
    EXPECT_EQ(show_help(db, screen, "gamma"), HelpFound::no);
    EXPECT_EQ(show_help(db, screen, "Alpha"), HelpFound::no); // case matters
    EXPECT_EQ(terminal.show_count(), 0);
    EXPECT_EQ(show_current_help(db, screen), HelpFound::no); // empty stack
}

TEST_F(ShowHelp, CurrentHelpFollowsTheContextStack) {
    push_help_context(db, "alpha");
    push_help_context(db, "beta");
    terminal.then([this] { EXPECT_EQ(terminal.text_at(3, 3, 11), "Beta line 1"); });
    terminal.key(KeyKind::esc);
    EXPECT_EQ(show_current_help(db, screen), HelpFound::yes);
    pop_help_context(db);
    terminal.then([this] { EXPECT_EQ(terminal.text_at(5, 11, 12), "Alpha line 1"); });
    terminal.key(KeyKind::esc);
    EXPECT_EQ(show_current_help(db, screen), HelpFound::yes);
}

TEST_F(ShowHelp, HelpOverAFormLeavesItsWindowAndCursorAsTheyWere) {
    screen.open_window(81, 66, 23, "", Rect{0, 0, 10, 60});
    screen.write_field(2, 3, 10, "value");
    screen.set_cursor(2, 5);
    const ScreenGrid before = screen.grid();
    terminal.key(KeyKind::esc);
    show_help(db, screen, "alpha");
    EXPECT_EQ(screen.grid(), before);
    EXPECT_EQ(screen.current_window(), 81);
    EXPECT_EQ(screen.window_rect(), (Rect{0, 0, 10, 60}));
    EXPECT_EQ(screen.cursor(), (Position{2, 5}));
}

struct Trouble {
    const char* name;
    std::string help_file_content; // empty: no help file
    std::string entry;             // replaces the index
    std::string notice;
};

TEST_F(ShowHelp, TroubleWithTheHelpFileShowsANoticeInstead) {
    const Trouble cases[] = {
        {"missing file", "", "", "Help is not available: zarnik.hlp is missing"},
        {"not a help text", "h(\"ok\")\r\nx(\"what\")\r\n",
         "helptext(\"alpha\",7,7,\"T\",0,0,10,40,9)",
         "Help is not available: zarnik.hlp is damaged"},
        {"offset in mid line", "h(\"ok\")\r\n", "helptext(\"alpha\",7,7,\"T\",0,0,10,40,2)",
         "Help is not available: zarnik.hlp is damaged"},
        {"offset beyond the end", "h(\"ok\")\r\n", "helptext(\"alpha\",7,7,\"T\",0,0,10,40,900)",
         "Help is not available: zarnik.hlp is damaged"},
        {"negative offset", "h(\"ok\")\r\n", "helptext(\"alpha\",7,7,\"T\",0,0,10,40,-1)",
         "Help is not available: its index is damaged"},
    };
    // Named relative to the current folder, as the program names it.
    const std::string previous_folder = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    db.remove_all(FactKind::helpfile);
    db.add(make_fact(FactKind::helpfile, {Value(std::string("zarnik.hlp"))}));
    for (const Trouble& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(help_file.c_str());
        if (!c.help_file_content.empty())
            folder.write("zarnik.hlp", c.help_file_content);
        if (!c.entry.empty()) {
            db.remove_all(FactKind::helptext);
            add_fact(c.entry);
        }
        const std::string notice = c.notice;
        terminal.then([this, notice] {
            const int width = static_cast<int>(notice.size());
            EXPECT_EQ(terminal.text_at(13, (80 - width) / 2 + 1, width), notice);
            EXPECT_EQ(screen.window_rect(), (Rect{12, (80 - width) / 2, 4, width + 2}));
        });
        terminal.type("x");
        EXPECT_EQ(show_help(db, screen, "alpha"), HelpFound::yes);
        EXPECT_EQ(screen.open_window_count(), 0);
    }
    EXPECT_EQ(terminal.keys_left(), 0u);
    std::filesystem::current_path(previous_folder);
}

struct Placement {
    const char* name;
    Rect wanted;
    Rect shown;
};

// A damaged index may put a window anywhere; the viewer still shows the text, on the screen and
// above its status line.
TEST_F(ShowHelp, WindowsOutsideTheScreenOrTooSmallAreFittedToIt) {
    const Rect full{0, 0, 24, 80};
    const Placement cases[] = {
        {"fits", {4, 10, 8, 30}, {4, 10, 8, 30}},
        {"largest that fits", {0, 0, 24, 80}, {0, 0, 24, 80}},
        {"below the screen", {30, 10, 8, 30}, {16, 10, 8, 30}},
        {"over the status line", {20, 10, 8, 30}, {16, 10, 8, 30}},
        {"right of the screen", {4, 75, 8, 30}, {4, 50, 8, 30}},
        {"above and left of the screen", {-5, -7, 8, 30}, {0, 0, 8, 30}},
        {"taller than the screen", {2, 10, 40, 30}, {0, 10, 24, 30}},
        {"wider than the screen", {4, 10, 8, 120}, {4, 0, 8, 80}},
        {"no room inside", {4, 10, 2, 30}, full},
        {"too narrow", {4, 10, 8, 11}, full},
        {"smallest", {4, 10, 3, 12}, {4, 10, 3, 12}},
        {"negative size", {4, 10, -8, -30}, full},
        {"huge numbers", {32000, 32000, 32000, 32000}, full},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(help_window_place(c.wanted), c.shown);
        db.remove_all(FactKind::helptext);
        add_fact("helptext(\"alpha\",31,30,\"Alpha help\"," + std::to_string(c.wanted.row) + "," +
                 std::to_string(c.wanted.column) + "," + std::to_string(c.wanted.height) + "," +
                 std::to_string(c.wanted.width) + ",0)");
        const Rect shown = c.shown;
        terminal.then([this, shown] {
            EXPECT_EQ(screen.window_rect(), shown);
            EXPECT_EQ(terminal.text_at(shown.row + 1, shown.column + 1, 10), "Alpha line");
            EXPECT_EQ(terminal.row_text(24).substr(0, 7), "F5-Zoom");
        });
        terminal.key(KeyKind::esc);
        EXPECT_EQ(show_help(db, screen, "alpha"), HelpFound::yes);
        EXPECT_EQ(screen.open_window_count(), 0);
    }
    EXPECT_EQ(terminal.keys_left(), 0u);
}

} // namespace
