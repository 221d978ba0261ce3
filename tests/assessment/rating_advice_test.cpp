/*
 * Checks the nine lines of advice that rating_advice builds from the factors fact_speed, fact_time
 * and fact_day in the database. The fourth line is a verdict on the three factors together, the
 * next three each name one factor that falls short, and the eighth reports risky runs. Without all
 * three factors the advice says that there is no rating. Lines are compared as whole strings, so
 * changes to wording or blanks show up here.
 */
#include "assessment/rating_advice.h"

#include <gtest/gtest.h>

#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

constexpr const char* within =
    "The displayed program below seems to be well within your capability.";
// The two blanks at the end are part of the expected line.
constexpr const char* ambitious = "The displayed program below maybe a little too ambitious.  ";
constexpr const char* impossible =
    "I hate to say the program is impossible but perhaps you should reconsider.";
constexpr const char* speed = "Your goal time may be a bit beyound your current capability.";
constexpr const char* weeks =
    "The number of weeks you have allocated to reach your goal is a bit short.";
constexpr const char* days =
    "The number of days that you are running makes it hard to reach the distance.";

// The line numbers in the field names count from 1, so line5 is compared with lines[4].
struct AdviceCase {
    double fact_speed, fact_time, fact_day;
    const char* verdict;
    const char* line5;
    const char* line6;
    const char* line7;
};

TEST(RatingAdviceTest, StatementsFromTheFactors) {
    // The verdicts fit the product of the factors: from 1.0 it is within, from 0.8 up to 1.0
    // ambitious, below that impossible. 0.9 * 1.2 * 1.0 = 1.08 is within although the speed falls
    // short, and 0.95 * 0.99 * 0.9 = 0.846 is ambitious. A statement appears for a factor below
    // 1.0, whatever the verdict.
    const AdviceCase cases[] = {
        {0.9, 1.2, 1.0, within, speed, "", ""},
        {1.0, 1.0, 1.0, within, "", "", ""},
        {1.0, 1.0, 0.8, ambitious, "", "", days},
        {1.0, 1.0, 0.7999, impossible, "", "", days},
        {1.0, 1.0, 0.7, impossible, "", "", days},
        {1.0, 0.5, 1.0, impossible, "", weeks, ""},
        {0.95, 0.99, 0.9, ambitious, speed, weeks, days},
        {1.092727, 0.94375, 1.0, within, "", weeks, ""},
    };
    for (const auto& c : cases) {
        FactDatabase db;
        db.set_real("fact_speed", c.fact_speed);
        db.set_real("fact_time", c.fact_time);
        db.set_real("fact_day", c.fact_day);
        RatingAdvice lines = rating_advice(db);
        const std::string label = std::to_string(c.fact_speed) + " " + std::to_string(c.fact_time) +
                                  " " + std::to_string(c.fact_day);
        EXPECT_EQ(lines[0],
                  "The Success Rating is my 'guess' at how likely you are to achieve your goal.");
        EXPECT_EQ(lines[1],
                  "The following statements relate to the currently designed program below.");
        EXPECT_EQ(lines[2], "");
        EXPECT_EQ(lines[3], c.verdict) << label;
        EXPECT_EQ(lines[4], c.line5) << label;
        EXPECT_EQ(lines[5], c.line6) << label;
        EXPECT_EQ(lines[6], c.line7) << label;
        EXPECT_EQ(lines[7], "");
        EXPECT_EQ(lines[8],
                  "Selecting 'Suggest a Goal' from the menu will produce an attainable target.");
    }
}

TEST(RatingAdviceTest, RiskyRunsOfTheProgramAreCounted) {
    FactDatabase db;
    for (const char* factor : {"fact_speed", "fact_time", "fact_day"})
        db.set_real(factor, 1.0);
    // The first element spells out the pair type and the others take it over. The text is held as
    // const char*, so lines of different length fit in one list.
    for (const auto& [count, line] :
         {std::pair{0, ""},
          {1, "1 planned run is over 10 % above the longest run of the 30 days before."},
          {4, "4 planned runs are over 10 % above the longest run of the 30 days before."}}) {
        db.set_int(setting::risky_runs, count);
        EXPECT_EQ(rating_advice(db)[7], line);
    }
}

TEST(RatingAdviceTest, SaysSoWithoutARating) {
    FactDatabase db;
    RatingAdvice lines = rating_advice(db);
    EXPECT_NE(lines[1].find("no rating"), std::string::npos);
    for (int i : {4, 5, 6})
        EXPECT_EQ(lines[i], "");
    EXPECT_EQ(lines[8],
              "Selecting 'Suggest a Goal' from the menu will produce an attainable target.");
    // Two factors are no rating either.
    db.set_real("fact_speed", 0.5);
    db.set_real("fact_time", 0.5);
    // Both factors of 0.5 would bring up their own statements if they were judged one by one; the
    // advice has to stay the same until the third is there.
    EXPECT_EQ(rating_advice(db), lines);
}

} // namespace
