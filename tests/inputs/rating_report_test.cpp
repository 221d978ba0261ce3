/*
 * Checks the window that explains the success rating: which statements it picks from the three
 * stored factors, and that closing it restores the screen. show_rating_help waits for a key, so
 * the checks and the key are queued on the ScriptedTerminal before the call, and the checks run
 * while the window is still open.
 */
#include "inputs/rating_report.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "store/fact_database.h"
#include "support/scripted_terminal.h"
#include "ui/screen.h"
#include "ui/screen_text.h"

namespace {

// The statements are compared letter for letter, spelling included.
constexpr const char* well = "The displayed program below seems to be well within your capability.";
constexpr const char* ambitious = "The displayed program below maybe a little too ambitious.";
constexpr const char* impossible =
    "I hate to say the program is impossible but perhaps you should reconsider.";
constexpr const char* speed = "Your goal time may be a bit beyound your current capability.";
constexpr const char* weeks =
    "The number of weeks you have allocated to reach your goal is a bit short.";
constexpr const char* days =
    "The number of days that you are running makes it hard to reach the distance.";

// The frame character takes several bytes in UTF-8, so it is appended as a string, not repeated as
// a char.
std::string line(int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
        text += "─";
    return text;
}

// Inside the frame, trailing blanks removed.
std::string inside(const ScriptedTerminal& terminal, int line) {
    // Skips the top border and the left one; 78 is the 80 columns less both sides.
    std::string text = terminal.text_at(line + 1, 1, 78);
    // On an all-blank row find_last_not_of returns npos, and adding 1 wraps to 0, so the whole
    // text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(RatingReport, StatementsFollowTheFactors) {
    struct Case {
        double speed;
        double time;
        double day;
        const char* q_line;
        const char* speed_line;
        const char* weeks_line;
        const char* days_line;
    };
    // The first statement follows the product of the factors, the others each follow one factor
    // below 1. So 0.9 and 1.2 give 1.08, well within reach, yet the speed statement still appears;
    // three times 0.95 gives about 0.857, which is ambitious.
    const Case cases[] = {
        {1.0, 1.0, 1.0, well, "", "", ""},
        {0.9, 1.2, 1.0, well, speed, "", ""},
        {0.8, 1.0, 1.0, ambitious, speed, "", ""},
        {1.0, 0.7999, 1.0, impossible, "", weeks, ""},
        {1.0, 1.0, 0.7, impossible, "", "", days},
        {0.95, 0.95, 0.95, ambitious, speed, weeks, days},
    };
    for (const Case& c : cases) {
        FactDatabase db;
        db.set_real("fact_speed", c.speed);
        db.set_real("fact_time", c.time);
        db.set_real("fact_day", c.day);
        ScriptedTerminal terminal;
        Screen screen(terminal);
        terminal.then([&] {
            // The title takes 14 columns, and with 32 on each side and two corners that makes 80.
            EXPECT_EQ(terminal.text_at(0, 0, 80),
                      "┌" + line(32) + "Success Rating" + line(32) + "┐");
            EXPECT_EQ(inside(terminal, 0), "");
            EXPECT_EQ(inside(terminal, 1), "The Success Rating is my 'guess' at how likely you "
                                           "are to achieve your goal.");
            EXPECT_EQ(inside(terminal, 2),
                      "The following statements relate to the currently designed program below.");
            EXPECT_EQ(inside(terminal, 3), "");
            EXPECT_EQ(inside(terminal, 4), c.q_line) << c.speed * c.time * c.day;
            EXPECT_EQ(inside(terminal, 5), c.speed_line);
            EXPECT_EQ(inside(terminal, 6), c.weeks_line);
            EXPECT_EQ(inside(terminal, 7), c.days_line);
            EXPECT_EQ(inside(terminal, 8), "");
            EXPECT_EQ(inside(terminal, 9), "Selecting 'Suggest a Goal' from the menu will "
                                           "produce an attainable target.");
            EXPECT_EQ(terminal.text_at(11, 0, 1), "└");
        });
        terminal.key(Key::character('x'));
        show_rating_help(db, screen);
        // The one key was used up, so the window really waited for it and closed on it.
        EXPECT_EQ(terminal.keys_left(), 0u);
    }
}

TEST(RatingReport, AnyKeyUncoversWhatWasThere) {
    ScriptedTerminal terminal;
    Screen screen(terminal);
    screen.open_window(81, 66, 23, "", Rect{0, 0, 22, 80});
    // Gives the covered area some text, so a screen merely blanked afterwards would not pass.
    screen.write_field(3, 3, 5, "under");
    const ScreenGrid before = screen.grid();
    // Left without any factors, which is what selects the plain note.
    FactDatabase db;
    terminal.then([&] {
        // No program rated yet: a plain note instead of statements.
        EXPECT_EQ(inside(terminal, 2),
                  "No program has been designed yet, so there is no rating to explain.");
        EXPECT_EQ(inside(terminal, 5), "");
    });
    terminal.key(KeyKind::esc);
    show_rating_help(db, screen);
    EXPECT_TRUE(screen.grid() == before);
    EXPECT_EQ(screen.current_window(), 81);
}

} // namespace
