/*
 * Checks how weeks_to_race turns a race date or a race distance into a number of training weeks
 * and a race day, and how store_weeks_to_race saves both. The fixture supplies a fact database and
 * a clock set to a Monday; a test enters the date and the weekly distance as text, moves the clock
 * if another weekday matters, and then asks for the result. Distance 0 selects the entered date, a
 * given distance the weeks it needs. The expected numbers rest on planning weeks that run from
 * Monday to Sunday, with Friday and later days already counting towards the next week.
 */
#include "assessment/race_weeks.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/calendar.h"
#include "calc/clock.h"
#include "store/fact_database.h"

namespace {

// The week of Monday 11 March 2024.
constexpr Date monday = {2024, 3, 11};
constexpr Date tuesday = {2024, 3, 12};
constexpr Date wednesday = {2024, 3, 13};
constexpr Date thursday = {2024, 3, 14};
constexpr Date friday = {2024, 3, 15};
constexpr Date saturday = {2024, 3, 16};

// The result is a double because race_day and the stored goal_date are compared as real numbers;
// adding 7 moves it on by one week.
double day(const Date& date) {
    return day_number(date);
}
// Going through the day number carries the date over month ends: 11 March plus 182 days is 9
// September.
Date plus(const Date& date, int days) {
    return date_of_day(day(date) + days);
}

class WeeksToRaceTest : public ::testing::Test {
  protected:
    // Text parameters let a test enter blanks and words as well as numbers. All three fields are
    // written on each call, so nothing of an earlier date is left behind within a loop.
    void race_on(const std::string& day_text, const std::string& month_text,
                 const std::string& year_text) {
        m_db.set_field("race_goal", "GoalDateDay", day_text);
        m_db.set_field("race_goal", "GoalDateMonth", month_text);
        m_db.set_field("race_goal", "GoalDateYear", year_text);
    }
    void race_on(const Date& date) {
        race_on(std::to_string(date.day), std::to_string(date.month), std::to_string(date.year));
    }
    void weekly_distance(const char* text) { m_db.set_field("input", "WeekDist", text); }

    FactDatabase m_db;
    FixedClock m_clock{monday};
};

struct DatedCase {
    const char* name;
    Date today;
    int days_to_race;
    int weeks;
};

TEST_F(WeeksToRaceTest, WeeksUpToAFutureRaceDate) {
    // The week holding the race counts as a full week. From Wednesday 13 March, 13 days lead to
    // Tuesday 26 March, in the third week after those of 11 and 18 March. From Saturday 16 March
    // planning starts on the 18th, so Sunday the 24th is still week 1 and Monday the 25th is week
    // 2.
    const DatedCase cases[] = {
        {"Monday, two weeks ahead", monday, 14, 3},
        {"Wednesday, 13 days ahead", wednesday, 13, 3},
        {"Monday, race on Sunday", monday, 6, 1},
        {"Monday, race next Monday", monday, 7, 2},
        {"Thursday, race tomorrow", thursday, 1, 1},
        {"Friday, race next Monday", friday, 3, 1},
        {"Saturday, race next Saturday", saturday, 7, 1},
        {"Saturday, race Sunday week", saturday, 8, 1},
        {"Saturday, race Monday week", saturday, 9, 2},
        {"Monday, half a year ahead", monday, 182, 27},
    };
    for (const auto& c : cases) {
        m_clock.set(c.today);
        race_on(plus(c.today, c.days_to_race));
        auto result = weeks_to_race(m_db, m_clock, 0);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->weeks, c.weeks) << c.name;
        // For a usable date the race day is the date itself, not the Sunday that ends its week.
        EXPECT_EQ(result->race_day, day(c.today) + c.days_to_race) << c.name;
    }
}

TEST_F(WeeksToRaceTest, RaceOnTheWeekendBeforeTheFirstWeekStillGetsOneWeek) {
    // From Friday the planning week starts next Monday, after a race on Sunday: the count would
    // be 0.
    for (const Date& today : {friday, saturday}) {
        m_clock.set(today);
        race_on(Date{2024, 3, 17});
        auto result = weeks_to_race(m_db, m_clock, 0);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->weeks, 1);
        // Only the count is raised to 1; the race day stays on the 17th, a day before the planned
        // week begins.
        EXPECT_EQ(result->race_day, *day_number(2024, 3, 17));
    }
}

TEST_F(WeeksToRaceTest, DateFieldsReadAsNumbers) {
    race_on(" 25 ", "3.0", "2024 ");
    auto result = weeks_to_race(m_db, m_clock, 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->weeks, 3);
    EXPECT_EQ(result->race_day, *day_number(2024, 3, 25));
}

TEST_F(WeeksToRaceTest, UnusableDateGivesAOneWeekProgram) {
    struct Case {
        const char* day;
        const char* month;
        const char* year;
    };
    // Besides missing parts, words and a month outside 1 to 12, the table holds 11 March 2024,
    // which is today: a race has to lie after today to count.
    const Case cases[] = {
        {"", "", ""},         {"25", "3", ""},    {"x", "3", "2024"}, {"25", "13", "2024"},
        {"25", "0", "2024"},  {"25", "3", "24"},  {"25", "3", "90"},  {"11", "3", "2024"},
        {"1", "1", "2024"},   {"25", "3", "inf"}, {"25", "3", "nan"}, {"25", "3", "1e9"},
        {"25", "3", "+2024"},
    };
    for (const auto& c : cases) {
        race_on(c.day, c.month, c.year);
        auto result = weeks_to_race(m_db, m_clock, 0);
        ASSERT_TRUE(result) << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(result->weeks, 1) << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(result->race_day, *day_number(2024, 3, 17))
            << c.day << "/" << c.month << "/" << c.year;
    }
}

TEST_F(WeeksToRaceTest, PastRaceEndsThePlanningWeekOfToday) {
    race_on("1", "1", "2024");
    m_clock.set(tuesday);
    // Both results are Sundays: Tuesday the 12th plus 5 is the 17th, while Saturday the 16th plus
    // 8 is the 24th, because its planning week starts on the 18th.
    EXPECT_EQ(weeks_to_race(m_db, m_clock, 0)->race_day, day(tuesday) + 5);
    m_clock.set(saturday);
    auto result = weeks_to_race(m_db, m_clock, 0);
    EXPECT_EQ(result->weeks, 1);
    EXPECT_EQ(result->race_day, day(saturday) + 8);
}

struct NeededCase {
    int distance;
    const char* weekly;
    int weeks;
};

TEST_F(WeeksToRaceTest, WeeksARaceNeeds) {
    // A marathon needs 23 weeks without a weekly distance. The larger distances earn one week of
    // credit per 14 km: 70 / 14 = 5 gives 18 weeks, and for 10 km 84 / 14 = 6 turns 8 weeks into
    // 2. 49 km and 20 km earn nothing, and the result does not fall below 1.
    const NeededCase cases[] = {
        {42, "70", 18}, {42, "", 23},  {42, "49", 23}, {28, "", 20},  {100, "70", 31},
        {27, "", 20},   {10, "20", 8}, {10, "84", 2},  {10, "98", 1}, {10, "140", 1},
        {5, "", 4},     {1, "", 1},    {2, "", 2},     {-5, "", 1},
    };
    m_clock.set(wednesday);
    race_on(plus(wednesday, 30)); // ignored for a race of a given distance
    for (const auto& c : cases) {
        weekly_distance(c.weekly);
        auto result = weeks_to_race(m_db, m_clock, c.distance);
        ASSERT_TRUE(result) << c.distance << " km, " << c.weekly;
        EXPECT_EQ(result->weeks, c.weeks) << c.distance << " km, " << c.weekly;
        // The race is put on the Sunday of the last week: 8 weeks give 7 * 7 + 6 = 55 days after
        // Monday 11 March, which is 5 May.
        EXPECT_EQ(result->race_day, day(monday) + 7 * (c.weeks - 1) + 6)
            << c.distance << " km, " << c.weekly;
    }
}

TEST_F(WeeksToRaceTest, LargeCreditStillLeavesOneWeekEndingOnSunday) {
    // 322 km a week are 23 weeks of credit, 350 km 25: a marathon would need 0 or -2 weeks.
    for (const char* weekly : {"322", "350"}) {
        weekly_distance(weekly);
        auto result = weeks_to_race(m_db, m_clock, 42);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->weeks, 1) << weekly;
        EXPECT_EQ(result->race_day, *day_number(2024, 3, 17)) << weekly;
    }
}

TEST_F(WeeksToRaceTest, WeeklyDistanceThatIsNoIntegerFailsOnlyWhenItIsNeeded) {
    weekly_distance("50km");
    EXPECT_FALSE(weeks_to_race(m_db, m_clock, 10));
    EXPECT_FALSE(weeks_to_race(m_db, m_clock, 0)); // no date: the weeks needed
    race_on(Date{2024, 4, 1});
    // A usable date settles the count without the weekly distance, so the unreadable text no
    // longer matters.
    EXPECT_TRUE(weeks_to_race(m_db, m_clock, 0));
}

TEST_F(WeeksToRaceTest, StoringKeepsThePreviousValuesOnFailure) {
    m_db.set_int("no_weeks", 20);
    m_db.set_real("goal_date", 1000.0);
    weekly_distance("x");
    EXPECT_FALSE(store_weeks_to_race(m_db, m_clock, 0));
    // A failed calculation must leave the old pair untouched, so that the number of weeks and the
    // goal date still belong together.
    EXPECT_EQ(m_db.find_int("no_weeks"), 20);
    EXPECT_EQ(m_db.find_real("goal_date"), 1000.0);

    weekly_distance("");
    auto result = store_weeks_to_race(m_db, m_clock, 10);
    ASSERT_TRUE(result);
    EXPECT_EQ(m_db.find_int("no_weeks"), 8);
    EXPECT_EQ(m_db.find_real("goal_date"), result->race_day);
}

} // namespace
