/*
 * Checks the summary window of training inputs and race goal by drawing it on a scripted terminal
 * and comparing the text cell by cell. Each test starts from the same filled fact database and a
 * clock fixed on a Monday, changes a few facts, then opens or refreshes the window. Opening draws
 * it once and does nothing while it shows; refreshing redraws the values but needs the window to
 * be there. The last test covers the day names, one of which also writes to the database.
 */
#include <string>

#include <gtest/gtest.h>

#include "calc/clock.h"
#include "inputs/goal_summary.h"
#include "store/fact_database.h"
#include "support/scripted_terminal.h"
#include "ui/screen.h"
#include "ui/screen_text.h"

namespace {

class GoalSummary : public ::testing::Test {
  protected:
    void SetUp() override { fill(db); }
    // Static and given its database, so that a test can fill a second one with the same facts.
    static void fill(FactDatabase& db) {
        db.set_int("traindays", 5);
        db.set_int("longrunday", 6);
        db.set_int("speed_days", 2);
        db.set_run_days({6, 1, 3});
        db.set_field("race_goal", "GoalDist", "21");
        db.set_field("race_goal", "GoalTimeMins", "105");
        db.set_field("race_goal", "GoalTimeSecs", "30");
        // Two weeks after today, a Monday: three program weeks.
        db.set_field("race_goal", "GoalDateDay", "25");
        db.set_field("race_goal", "GoalDateMonth", "3");
        db.set_field("race_goal", "GoalDateYear", "2024");
        db.set_real("time_easy", 110.75);
    }
    std::string row(int r) const { return row_text(screen.grid(), r); }
    // `length` cells of the grid in UTF-8, blanks kept.
    std::string terminal_text(int r, int column, int length) {
        // The terminal sees only what has been flushed, whereas `row` reads the screen's own grid.
        screen.flush();
        return terminal.text_at(r, column, length);
    }

    FactDatabase db;
    FixedClock clock{{2024, 3, 11}};
    ScriptedTerminal terminal;
    Screen screen{terminal};
};

const std::string heading =
    "│   Running Days   Long Run Day    Speed Work       Available Days             │";

TEST_F(GoalSummary, ShowsTheTrainingInputsAndTheGoal) {
    screen.open_window(81, 7, 7, "", Rect{0, 0, 3, 80});
    open_goal_summary(db, screen, clock);
    EXPECT_EQ(screen.current_window(), 81); // the menu stays current
    EXPECT_EQ(terminal_text(19, 0, 2), "┌─");
    EXPECT_EQ(terminal_text(19, 34, 12), "CURRENT GOAL");
    EXPECT_EQ(row(20), heading);
    // The days appear in the order stored, 6, 1, 3, and are not sorted.
    EXPECT_EQ(row(21), "│        5             Sat             2           Sat Mon Wed" +
                           std::string(17, ' ') + "│");
    EXPECT_EQ(row(22), "│" + std::string(78, ' ') + "│");
    // From an hour up the times show hours and minutes only: 105 min 30 s is 1:45 and 110.75 min
    // is 1:50. The race on 25 March, 14 days after the clock's Monday, gives two weeks and the
    // race week.
    EXPECT_EQ(row(23), "│  Goal : 21km race in 1:45 with 3 weeks training.    Current Ability 1:50"
                       "     │");
    EXPECT_EQ(terminal_text(24, 0, 1), "└");
}

TEST_F(GoalSummary, RedrawingShowsTheSameFourLinesWithFreshValues) {
    open_goal_summary(db, screen, clock);
    db.set_int("traindays", 4);
    refresh_goal_summary(db, screen, clock);
    // The second refresh would show lines added or shifted by drawing over the first.
    refresh_goal_summary(db, screen, clock);
    EXPECT_EQ(row(20), heading);
    EXPECT_EQ(terminal_text(21, 1, 10), "        4 ");
    EXPECT_EQ(row(22), "│" + std::string(78, ' ') + "│");
    EXPECT_EQ(terminal_text(23, 1, 11), "  Goal : 21");
    // Opening it again while it shows changes nothing.
    db.set_int("traindays", 3);
    open_goal_summary(db, screen, clock);
    EXPECT_EQ(terminal_text(21, 1, 10), "        4 ");
}

TEST_F(GoalSummary, GoalLineStopsAtTheFirstPartThatCannotBeWorkedOut) {
    struct Case {
        const char* form;
        const char* field;
        const char* text;
        const char* goal_line;
    };
    const Case cases[] = {
        {"race_goal", "GoalDist", "x", "  Goal :"},
        {"race_goal", "GoalTimeSecs", "3o", "  Goal : 21km race in"},
        // No usable race date and a weekly distance that is no number: no weeks.
        {"race_goal", "GoalDateYear", "", "  Goal : 21km race in 1:45 with"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one broken field from reaching the next. The weekly
        // distance is broken in all of them but matters only in the last, where no race date can
        // give the weeks.
        FactDatabase copy;
        fill(copy);
        copy.set_field("input", "WeekDist", "lots");
        copy.set_field(c.form, c.field, c.text);
        // Window 2 is the summary. It has to go first, because opening it while it shows would
        // leave the previous case's line in place.
        screen.remove_window(2, RestoreScreen::yes);
        open_goal_summary(copy, screen, clock);
        const std::string line = terminal_text(23, 1, 78);
        EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), c.goal_line) << c.text;
    }
}

TEST_F(GoalSummary, GoalTimeKeepsItsLastSecond) {
    db.set_field("race_goal", "GoalTimeMins", "38");
    db.set_field("race_goal", "GoalTimeSecs", "41");
    open_goal_summary(db, screen, clock);
    // Below an hour the time shows minutes and seconds, and a second lost in converting would
    // appear as 38:40.
    EXPECT_EQ(terminal_text(23, 1, 28), "  Goal : 21km race in 38:41 ");
}

TEST_F(GoalSummary, WithoutACurrentAbilityTheGoalLineEndsAtItsCaption) {
    // This takes away `time_easy`, the only real value filled in, from which the ability is shown.
    db.remove_all(FactKind::real_value);
    open_goal_summary(db, screen, clock);
    EXPECT_EQ(row(23), "│  Goal : 21km race in 1:45 with 3 weeks training.    Current Ability" +
                           std::string(10, ' ') + "│");
}

TEST_F(GoalSummary, RefreshWithoutTheWindowDrawsNothing) {
    refresh_goal_summary(db, screen, clock);
    EXPECT_EQ(screen.open_window_count(), 0);
    EXPECT_EQ(screen_text(screen.grid()), "");
}

TEST_F(GoalSummary, DayNames) {
    EXPECT_EQ(show_day(db, 1), "Mon");
    EXPECT_EQ(show_day(db, 7), "Sun");
    // The two calls above have left the stored day alone; only the zero below replaces it.
    EXPECT_EQ(db.get_int("longrunday"), 6);
    EXPECT_EQ(show_day(db, 0), "Sun"); // no long-run day yet: Sunday, and stored
    EXPECT_EQ(db.get_int("longrunday"), 7);
    // Each name brings its own leading blank, so an empty list gives an empty string.
    EXPECT_EQ(show_run_days({7, 1, 2}), " Sun Mon Tue");
    EXPECT_EQ(show_run_days({1, 2, 3, 4, 5, 6, 7}), " Mon Tue Wed Thu Fri Sat Sun");
    EXPECT_EQ(show_run_days({}), "");
}

} // namespace
