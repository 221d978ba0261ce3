/*
 * Checks the rules that give each day of a training week its run or rest, one at a time through
 * rest_day, speed_allowed, easy_allowed and design_day, and together through design_week. The
 * rules share counters in the fact database, such as day_count, available_days, fast and long. A
 * test changes the profile first and then calls start(), which stores it and opens the week so
 * that the phase is set. Single-day tests follow that with set_week_state, which stands in for the
 * days before; design_week tests go without it.
 */
#include "designer/day_rules.h"

#include <gtest/gtest.h>

#include "designer/design_program.h"
#include "designer/week_growth.h"
#include "designer_setup.h"

namespace {

// db refers into bench, so bench has to be declared before it. Changes to profile reach the rules
// only through start(); several tests set facts directly after that to vary one value.
struct DayRulesFixture : testing::Test {
    DesignBench bench;
    FactDatabase& db = bench.db;
    RunnerProfile profile;

    // The week's counters as the driver leaves them before day `day`.
    void set_week_state(int day_count, int available, std::string_view long_state) {
        // available_days includes the day about to be decided: day 4 of a full week has 4. The
        // session counters go back to zero here, so a case that needs other values sets them after
        // this call.
        db.set_int("day_count", day_count);
        db.set_int("available_days", available);
        db.set_int("fast", 0);
        db.set_int("easy", 0);
        db.set_str("long", std::string(long_state));
        db.set_str("hills", "not_run");
    }
    void start() {
        apply_profile(db, profile);
        begin_week(db, profile.weeks, WeekType::hard);
    }
    // Days count from 1, so day 1 is the first Monday itself.
    double day_date(int day) const { return first_monday() + (day - 1); }
};

TEST_F(DayRulesFixture, WorkedFirstWeek) {
    start();
    ASSERT_EQ(db.find_str("phase"), "base");
    // The last argument is the type of the day before Monday: the rules look back one day even
    // across the edge of the week.
    WeekRecord week = design_week(bench.ctx, first_monday(), 20, "long").week;
    struct Expected {
        const char* type;
        const char* dist;
    };
    const Expected expected[] = {{"", ""},      {"form", "6"}, {"easy", "5"}, {"threshold", "7"},
                                 {"easy", "8"}, {"", ""},      {"long", "16"}};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(week.days[k].type, expected[k].type) << "day " << k + 1;
        EXPECT_EQ(week.days[k].dist, expected[k].dist) << "day " << k + 1;
    }
    EXPECT_EQ(week.days[0], DayRecord{});
    EXPECT_EQ(week.days[1].comment, "Try some accelerations");
    EXPECT_EQ(week.days[3].comment, "Build slowly, run fast, finish slow");
    EXPECT_EQ(week.days[6].comment, "Don't run too hard");
    // 6 + 5 + 7 + 8 + 16 = 42; form and threshold are the two runs counted in fast.
    EXPECT_EQ(week.total_dist, 42);
    EXPECT_EQ(week.week_no, 20);
    EXPECT_EQ(db.get_int("fast"), 2);
    EXPECT_EQ(db.get_int("easy"), 2);
    EXPECT_EQ(db.find_str("long"), "run");
    EXPECT_EQ(bench.random.draws(), 0u); // no random choice outside the complex phase
}

// A long run longer than the weekly distance leaves the other runs negative shares: they are
// rest days, while the rules count them as run, so the week's days fall as in the worked week.
TEST_F(DayRulesFixture, RunsOfNoKilometresAreRestDays) {
    profile.current_dist = 10;
    profile.long_current = 30;
    // The long run takes 3 times the week's distance, and the 2 too many are spread over the other
    // four runs: -2 / 4 = -0.5, or -5 km each.
    profile.other_percent = other_share(10, 30, profile.train_days); // -0.5
    start();
    const DesignedWeek designed = design_week(bench.ctx, first_monday(), 20, "long");
    const WeekRecord& week = designed.week;
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(week.days[k], DayRecord{}) << "day " << k + 1;
    EXPECT_EQ(week.days[6].type, "long");
    EXPECT_EQ(week.days[6].dist, "30");
    EXPECT_EQ(week.total_dist, 30);
    EXPECT_EQ(designed.last_type, "long");
    EXPECT_EQ(db.get_int("fast"), 2);
    EXPECT_EQ(db.get_int("easy"), 2);

    // On the last day the rules' type still goes on to the next week.
    profile.long_run_day = 6;
    start();
    EXPECT_EQ(design_week(bench.ctx, first_monday(), 20, "long").last_type, "easy");
}

TEST_F(DayRulesFixture, ThreeDaysRestOnMondayAfterAnyDay) {
    profile.train_days = 3;
    start();
    set_week_state(0, 7, "not_run");
    // Three runs in seven days leave 7 - 3 = 4 to spare. A value means rest, even if its text is
    // empty; no value means that the day may hold a run.
    for (const char* previous : {"long", "easy", ""})
        EXPECT_EQ(rest_day(db, 1, day_date(1), previous), "") << previous;
    // After no run only four spare days make Monday a rest day; with one more run to place there
    // are three.
    db.set_int("traindays", 4);
    EXPECT_FALSE(rest_day(db, 1, day_date(1), ""));
}

TEST_F(DayRulesFixture, PlaceKeptForTheLongRun) {
    profile.train_days = 4;
    profile.long_run_day = 6;
    start();
    // Three of four runs are placed and the last place belongs to the long run on day 6, so day 4
    // rests although one run is still open.
    set_week_state(3, 4, "not_run");
    EXPECT_EQ(rest_day(db, 4, day_date(4), "easy"), "");
    EXPECT_EQ(design_day(bench.ctx, 4, 20, day_date(4), "easy"), DayRecord{});
}

TEST_F(DayRulesFixture, RaceWeekDays) {
    // Race day is day 7 and its eve day 6, both outside run_days, while days 1 and 2 after the
    // race are inside it. So neither the race, nor the Relax note, nor the rest afterwards can
    // come from availability.
    profile.run_days = {1, 2, 3};
    start();
    double race = *db.find_real("goal_date");
    set_week_state(0, 0, "not_run");
    DayRecord race_day = design_day(bench.ctx, 7, 1, race, "");
    EXPECT_EQ(race_day.type, "race"); // even on a day that is not available
    EXPECT_EQ(race_day.dist, "42");
    EXPECT_EQ(design_day(bench.ctx, 6, 1, race - 1, "easy"), (DayRecord{"", "", "", "", "Relax"}));
    EXPECT_EQ(design_day(bench.ctx, 1, 1, race + 1, "race"), DayRecord{});
    EXPECT_EQ(design_day(bench.ctx, 2, 1, race + 2, ""), DayRecord{});
}

// 42 / 3.3 is about 12.73: a long run needs 13 days to race day.
TEST_F(DayRulesFixture, LongRunTooNearTheRaceStillCountsAsTheLongRunDay) {
    start();
    for (auto [days_to_race, expected] : {std::pair{12, "easy"}, std::pair{13, "long"}}) {
        // Moving the race, not the day, keeps everything else about the long-run day the same in
        // both rounds.
        db.set_real("goal_date", day_date(7) + days_to_race);
        // long has to be reset as well, because the round before left it at run.
        set_week_state(3, 1, "not_run");
        EXPECT_EQ(design_day(bench.ctx, 7, 3, day_date(7), "").type, expected) << days_to_race;
        EXPECT_EQ(db.find_str("long"), "run");
    }
}

TEST_F(DayRulesFixture, LongRunDayAfterAHardDayHasNoLongRun) {
    // Monday follows the long run passed in as the previous day. Its own long run is refused after
    // that hard day and is not made up later in the week.
    profile.long_run_day = 1;
    start();
    WeekRecord week = design_week(bench.ctx, first_monday(), 20, "long").week;
    for (const DayRecord& day : week.days)
        EXPECT_NE(day.type, "long");
    EXPECT_EQ(db.find_str("long"), "not_run");
}

TEST_F(DayRulesFixture, HardTypes) {
    // Hard covers more than the speed sessions: the long run and the race count too, so the day
    // after them is held back as well.
    for (const char* type :
         {"race", "form", "intervals", "long", "threshold", "hills", "stride_out", "fartlek"})
        EXPECT_TRUE(is_hard_type(type)) << type;
    for (const char* type : {"easy", ""})
        EXPECT_FALSE(is_hard_type(type)) << type;
}

TEST_F(DayRulesFixture, SpeedSessionPlaces) {
    profile.speed_days = 3;
    start();
    double race = *db.find_real("goal_date");
    struct Case {
        const char* what;
        int day;
        double date;
        const char* previous;
        int fast;
        int speed_days;
        bool allowed;
    };
    // A session needs at least four days to the race and stays off the long-run day and its eve.
    // The day after intervals is refused to it, save for the last of three sessions; after a long
    // run even that one is refused.
    const Case cases[] = {
        {"ordinary day", 2, day_date(2), "easy", 0, 3, true},
        {"long-run day", 7, day_date(7), "easy", 0, 3, false},
        {"day before the long run", 6, day_date(6), "easy", 0, 3, false},
        {"fourth day before the race", 2, race - 4, "", 0, 3, true},
        {"third day before the race", 2, race - 3, "", 0, 3, false},
        {"after intervals, two a week", 3, day_date(3), "intervals", 2, 2, false},
        {"after intervals, third of three", 3, day_date(3), "intervals", 2, 3, true},
        {"after intervals, second of three", 3, day_date(3), "intervals", 1, 3, false},
        {"after the long run, third of three", 3, day_date(3), "long", 2, 3, false},
    };
    for (const Case& c : cases) {
        set_week_state(1, 5, "not_run");
        // These two come after set_week_state, which has just put fast back to 0.
        db.set_int("fast", c.fast);
        db.set_int("speed_days", c.speed_days);
        EXPECT_EQ(speed_allowed(db, c.day, c.date, c.previous), c.allowed) << c.what;
    }
    // This comes last, because the cases above use days 2, 6 and 7, which the new list leaves out.
    db.set_run_days({1, 3});
    EXPECT_FALSE(speed_allowed(db, 2, day_date(2), "easy")) << "day not available";
}

TEST_F(DayRulesFixture, EasyRunsWhileRunsAreLeft) {
    start();
    struct Case {
        int day_count;
        const char* long_state;
        int day;
        int long_run_day;
        bool allowed;
    };
    // Five training days.
    const Case cases[] = {
        {4, "run", 3, 7, true},      {5, "run", 3, 7, false},    {3, "not_run", 3, 7, true},
        {4, "not_run", 3, 7, false}, {4, "not_run", 3, 2, true}, {5, "not_run", 3, 2, false},
    };
    // While the long run is still ahead one place is kept for it: 3 + 1 is below 5, 4 + 1 is not.
    // Once its day has passed without it, as day 2 has on day 3, that place is free and a fifth
    // run may be easy.
    for (const Case& c : cases) {
        set_week_state(c.day_count, 3, c.long_state);
        db.set_int("longrunday", c.long_run_day);
        EXPECT_EQ(easy_allowed(db, c.day), c.allowed)
            << c.day_count << ' ' << c.long_state << ' ' << c.long_run_day;
    }
}

// Three sessions in a strength week: hills, fartlek, and the third would be a second hill
// session: refused, it becomes an easy run while fast keeps counting it.
TEST_F(DayRulesFixture, SecondHillSessionIsRefused) {
    profile.speed_days = 3;
    profile.train_days = 7;
    profile.weeks = 16;
    start();
    // start() opened week 16, so the week is opened again as number 7. Weeks count down: from 16
    // to 7 is nine weeks, the 63 days added to the first Monday below.
    begin_week(db, 7, WeekType::hard);
    ASSERT_EQ(db.find_str("phase"), "strength");
    WeekRecord week = design_week(bench.ctx, first_monday() + 63, 7, "easy").week;
    const char* expected[] = {"hills", "easy", "fartlek", "easy", "easy", "easy", "long"};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(week.days[k].type, expected[k]) << "day " << k + 1;
    // The count reaches speed_days with only hills and fartlek in the record, and no later day
    // gets a replacement session.
    EXPECT_EQ(db.get_int("fast"), 3);
}

TEST_F(DayRulesFixture, NoSpeedSessionsWanted) {
    profile.speed_days = 0;
    start();
    WeekRecord week = design_week(bench.ctx, first_monday(), 20, "long").week;
    // Rest, easy and long are what remains once no session is wanted.
    for (const DayRecord& day : week.days)
        EXPECT_TRUE(day.type == "" || day.type == "easy" || day.type == "long") << day.type;
}

TEST_F(DayRulesFixture, TaperSessionsStillCount) {
    profile.weeks = 16;
    start();
    begin_week(db, 1, WeekType::easy);
    ASSERT_EQ(db.find_str("phase"), "taper");
    set_week_state(0, 7, "not_run");
    // 105 days are the 15 weeks from week 16 to week 1. The previous type is blank in both calls,
    // so the second is not refused for following a hard day.
    DayRecord a = design_day(bench.ctx, 2, 1, day_date(2) + 105, "");
    EXPECT_EQ(a.type, "stride_out");
    DayRecord b = design_day(bench.ctx, 3, 1, day_date(3) + 105, "");
    EXPECT_EQ(b.type, "easy");
    EXPECT_EQ(b.comment, "");
    EXPECT_EQ(db.get_int("fast"), 2);
    EXPECT_EQ(db.get_int("easy"), 0); // a session, not one of the week's easy runs
}

} // namespace
