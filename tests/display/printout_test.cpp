/*
 * Checks the printed program from the smallest piece up: the format filler, the heading and day
 * lines, then whole printouts. The pieces append to a string the caller owns, while print_program
 * joins them into pages of four weeks, taking the goal date and the rating from the fact database.
 * Expected printouts are put together by week_block, which must stay in step with small_plan,
 * since both derive dates, distances and week numbers from the same index.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/calendar.h"
#include "printout/print_format.h"
#include "printout/printout.h"
#include "store/fact_database.h"

namespace {

struct FormatCase {
    const char* format;
    std::vector<std::string> texts;
    const char* expected;
};

TEST(PrintFormat, PadsAlignsAndNeverCuts) {
    // A number after % is the least width, and "-" puts the padding on the right. In the case with
    // three texts, "long" is filled to 9 and "8" to 2, so five blanks of padding, two literal
    // blanks and one more of padding stand between them.
    const std::vector<FormatCase> cases = {
        {"%5|", {"ab"}, "   ab|"},
        {"%-5|", {"ab"}, "ab   |"},
        {"%2km", {"5"}, " 5km"},
        {"%2km", {"10"}, "10km"},
        {"%2km", {"100"}, "100km"},      // longer than the width: whole
        {"%-3|", {"abcdef"}, "abcdef|"}, // the same when left-aligned
        {"[%]", {"  x "}, "[  x ]"},     // no width: as it stands
        {"%-|", {"ab"}, "ab|"},          // "-" without a width
        {"%  %-9  %2", {"Mon", "long", "8"}, "Mon  long        8"},
        {"%0|", {"ab"}, "ab|"},
        {"a%3b%3c", {"x"}, "a  xbc"}, // no text left for the second
        {"", {"x"}, ""},
        {"100%", {}, "100"},
        {"%12|", {""}, "            |"},
    };
    for (const FormatCase& c : cases) {
        // Starting with some text shows that the function appends and leaves what was there.
        std::string out = "> ";
        switch (c.texts.size()) {
        case 0:
            append_formatted(out, c.format, {});
            break;
        case 1:
            append_formatted(out, c.format, {c.texts[0]});
            break;
        default:
            // The default branch reads three texts, so a case must have none, one or exactly
            // three; two would read past the end of the vector.
            append_formatted(out, c.format, {c.texts[0], c.texts[1], c.texts[2]});
        }
        EXPECT_EQ(out, std::string("> ") + c.expected) << c.format;
    }
}

TEST(PrintFormat, AHugeWidthIsBounded) {
    // The width has twenty digits, more than a 64-bit integer holds, so it must be bounded while
    // it is read. The result is 1000 characters for the padded text and one for the bar.
    EXPECT_EQ(print_format("%99999999999999999999|", {"x"}).size(), 1000u + 1u);
}

PrintHeading heading(std::string goal_distance) {
    return {std::move(goal_distance), "Sun Apr 1, 1990", "Mon Jan 8, 1990", "Anne Smith", "GOOD"};
}

TEST(Printout, HeadingLine) {
    std::string out;
    print_heading(out, heading("10"));
    // The distance is filled to 2 characters and the name to 15. The rating is part of the heading
    // record but not of this line.
    EXPECT_EQ(out,
              "Program for 10km race on Sun Apr 1, 1990    Mon Jan 8, 1990 for Anne Smith     \n");
    out.clear();
    print_heading(out, {"5", "Sat Mar 3, 1990", "Mon Jan 8, 1990", "Christopher Alexanderson", ""});
    EXPECT_EQ(out, "Program for  5km race on Sat Mar 3, 1990    Mon Jan 8, 1990 for "
                   "Christopher Alexanderson\n");
}

TEST(Printout, DayLines) {
    struct Case {
        DayRecord day;
        const char* expected;
    };
    // After the day name come fields of 9, 2, 9, 4 and 35 characters, each behind two blanks.
    // "stride_out" has 10 characters, so it pushes the rest of its line one column to the right
    // instead of being cut.
    const std::vector<Case> cases = {
        {{"intervals", "8", "4:15/km", ":36", "5 x 1 km"},
         "Mon  intervals   8  4:15/km     :36  5 x 1 km                           "},
        {{"long", "24", "5:30/km", "2:12", ""},
         "Mon  long       24  5:30/km    2:12                                     "},
        {{}, "Mon                                                                     "},
        {{"stride_out", "8", "4:45/km", ":38",
          "Strides: run 6 x 100 m fast and easy between them, after a warm-up"},
         "Mon  stride_out   8  4:45/km     :38  Strides: run 6 x 100 m fast and easy "
         "between them, after a warm-up"},
    };
    for (const Case& c : cases) {
        std::string out;
        print_day(out, "Mon", c.day);
        EXPECT_EQ(out, std::string(c.expected) + "\n");
    }
    // A risky run: the mark in the first blank after the distance, the columns as they were.
    std::string out;
    // The mark replaces one of the two blanks before the pace, so "24  5:30/km" becomes "24!
    // 5:30/km" and nothing moves.
    print_day(out, "Sun", {"long", "24", "5:30/km", "2:12", ""}, RunMark::risky);
    EXPECT_EQ(out, "Sun  long       24! 5:30/km    2:12                                     \n");
}

// A plan of weeks that start on consecutive Mondays from 8 January 1990, each with one run.
WeekPlan small_plan(int weeks) {
    WeekPlan plan;
    const double monday = *day_number(1990, 1, 8);
    for (int i = 0; i < weeks; ++i) {
        WeekRecord week;
        week.start_date = monday + 7.0 * i;
        // Week numbers count down to the race: in a plan of five the first week is 5 and the last
        // is 1, starting on 5 February with a run of 14 km.
        week.week_no = weeks - i;
        week.days[2] = {"easy", std::to_string(10 + i), "5:30/km", ":55", "Relaxed"};
        week.total_dist = 10 + i;
        plan.push_back(week);
    }
    return plan;
}

// What print_week prints for week `i` of small_plan(weeks).
std::string week_block(int weeks, int i) {
    // The day name, then the empty fields with two blanks before each: 2+9, 2+2, 2+9, 2+4, 2+35.
    const std::string blank_day = std::string(69, ' ') + "\n";
    // Distances must stay at two digits, since the Wednesday line below does no padding of its
    // own; the plans here go from 10 to 18 km at most.
    const std::string dist = std::to_string(10 + i);
    std::string out = "\n\n" + date_text(*day_number(1990, 1, 8) + 7.0 * i) + "     " +
                      std::to_string(weeks - i) + " weeks to race day       Total distance " +
                      dist + " km\n\n" +
                      "Day    Type     Dist   Pace    Time             Comment\n\n";
    for (const char* name : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
        if (std::string(name) == "Wed")
            out += "Wed  easy       " + dist +
                   "  5:30/km     :55  Relaxed                            \n";
        else
            out += name + blank_day;
    }
    // A block is 15 lines long, so four of them and the two heading lines make a page of 62.
    return out + "\n\n";
}

class PrintProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        db.set_real("goal_date", *day_number(1990, 4, 1));
        db.set_str("success", "GOOD");
        // A leftover value from earlier work: printing has to start again from the first week
        // whatever it finds here, and leaves the number one past the last week printed.
        db.set_int("pweek", 7);
    }
    std::string print(int weeks) {
        return print_program(db, small_plan(weeks), weeks, "Anne Smith", "10", "Mon Jan 8, 1990");
    }

    FactDatabase db;
    const std::string first_heading =
        "Program for 10km race on Sun Apr 1, 1990    Mon Jan 8, 1990 for Anne Smith     \n"
        "          Success rating -  GOOD           Planned with zarnik, the running planner\n";
    // Later pages open with the form feed that ends the page before, and their rating line leaves
    // out the planner's name.
    const std::string next_heading =
        "\fProgram for 10km race on Sun Apr 1, 1990    Mon Jan 8, 1990 for Anne Smith     \n"
        "                          Success rating -  GOOD\n";
};

TEST_F(PrintProgram, OneWeek) {
    EXPECT_EQ(print(1), first_heading + week_block(1, 0));
    EXPECT_EQ(db.get_int("pweek"), 2);
}

TEST_F(PrintProgram, WeekOneSpelledOut) {
    // Written out in full so that a mistake shared by week_block and the printing code cannot go
    // unseen.
    const std::string expected =
        "\n"
        "\n"
        "Jan 8, 1990     1 weeks to race day       Total distance 10 km\n"
        "\n"
        "Day    Type     Dist   Pace    Time             Comment\n"
        "\n"
        "Mon                                                                     \n"
        "Tue                                                                     \n"
        "Wed  easy       10  5:30/km     :55  Relaxed                            \n"
        "Thu                                                                     \n"
        "Fri                                                                     \n"
        "Sat                                                                     \n"
        "Sun                                                                     \n"
        "\n"
        "\n";
    EXPECT_EQ(print(1), first_heading + expected);
}

TEST_F(PrintProgram, FourWeeksFillOnePageWithoutAFormFeed) {
    std::string expected = first_heading;
    for (int i = 0; i < 4; ++i)
        expected += week_block(4, i);
    // An exact comparison, so a form feed after the fourth week would fail it; the feed belongs to
    // the next page's heading.
    EXPECT_EQ(print(4), expected);
    EXPECT_EQ(db.get_int("pweek"), 5);
}

TEST_F(PrintProgram, AFifthWeekStartsASecondPageWithTheShortRatingLine) {
    std::string expected = first_heading;
    for (int i = 0; i < 4; ++i)
        expected += week_block(5, i);
    expected += next_heading + week_block(5, 4);
    EXPECT_EQ(print(5), expected);
}

TEST_F(PrintProgram, PagesOfFourWeeksAllTheWay) {
    const std::string text = print(9);
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\f', start)) != std::string::npos; start = at + 1)
        pages.push_back(text.substr(start, at - start));
    // The last page has no form feed after it, so the loop leaves it to be added here.
    pages.push_back(text.substr(start));
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        int weeks = 0;
        for (std::size_t at = 0;
             (at = pages[page].find("weeks to race day", at)) != std::string::npos; ++at)
            ++weeks;
        // Nine weeks divide into pages of 4, 4 and 1.
        EXPECT_EQ(weeks, page < 2 ? 4 : 1) << page;
        // The split took the form feed away, so the heading must be the very first thing on each
        // page.
        EXPECT_EQ(pages[page].find("Program for 10km race"), 0u) << page;
    }
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(PrintProgram, NoWeeksPrintTheHeadingAlone) {
    EXPECT_EQ(print(0), first_heading);
    // More weeks asked for than the plan holds print the weeks it has.
    EXPECT_EQ(print_program(db, small_plan(1), 3, "Anne Smith", "10", "Mon Jan 8, 1990"),
              first_heading + week_block(1, 0));
}

} // namespace
