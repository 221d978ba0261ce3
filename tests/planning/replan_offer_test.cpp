/*
 * Checks when a runner is offered a replan, by comparing the runs done with the kept program. The
 * latest complete week decides through its total and its long run, and a row of missed running
 * days can reach back into the week before. An offer carries the start of that week with the
 * kilometres done and planned, which the question then shows.
 */
#include "planning/replan_offer.h"

#include <gtest/gtest.h>

namespace {

constexpr double monday = 740001; // a Monday: leaves 3 when divided by 7

// Four planned weeks of Tue 10, Thu 15, Sun 20 (45 km each).
KeptProgram planned_weeks() {
    KeptProgram kept;
    for (double start : {monday, monday + 7, monday + 14, monday + 21})
        for (int k = 0; k < 7; ++k) {
            // Counted from Monday as 0, the runs fall on days 1, 3 and 6. Rest days are kept too,
            // with empty text.
            std::string km = k == 1 ? "10" : k == 3 ? "15" : k == 6 ? "20" : "";
            kept.push_back({start + k, start, 45, {km.empty() ? "" : "easy", km, "", "", ""}});
        }
    return kept;
}

// Of 45 km, 70 % is 31.5 and 115 % is 51.75, so 31 and 52 bring an offer while 32 and 51 do not.
// The long run needs 80 % of 20, which is 16, on its planned day.
TEST(ReplanOfferTest, LatestCompleteWeekFarFromThePlan) {
    const double after_second = monday + 14;
    const struct {
        const char* what;
        RunDays done;
        double today;
        std::optional<ReplanOffer> offer;
    } cases[] = {
        {"as planned",
         {{monday + 8, 10}, {monday + 10, 15}, {monday + 13, 20}},
         after_second,
         std::nullopt},
        {"28 of 45",
         {{monday + 8, 10}, {monday + 10, 2}, {monday + 13, 16}},
         after_second,
         ReplanOffer{monday + 7, 28, 45}},
        {"31 is below 70 %",
         {{monday + 8, 10}, {monday + 10, 5}, {monday + 13, 16}},
         after_second,
         ReplanOffer{monday + 7, 31, 45}},
        {"32 is not",
         {{monday + 8, 11}, {monday + 10, 5}, {monday + 13, 16}},
         after_second,
         std::nullopt},
        {"51 is not above 115 %",
         {{monday + 8, 16}, {monday + 10, 15}, {monday + 13, 20}},
         after_second,
         std::nullopt},
        {"52 is",
         {{monday + 8, 17}, {monday + 10, 15}, {monday + 13, 20}},
         after_second,
         ReplanOffer{monday + 7, 52, 45}},
        {"the long run short of 80 %",
         {{monday + 8, 14}, {monday + 10, 16}, {monday + 13, 15}},
         after_second,
         ReplanOffer{monday + 7, 45, 45}},
        {"the long run run on another day",
         {{monday + 8, 10}, {monday + 10, 15}, {monday + 12, 20}},
         after_second,
         ReplanOffer{monday + 7, 45, 45}},
        {"the second week not over: the first is the latest complete one",
         {{monday + 1, 10}, {monday + 3, 15}, {monday + 6, 20}},
         monday + 13,
         std::nullopt},
        {"no complete week yet", {}, monday + 6, std::nullopt},
        {"the program ends this week", {}, monday + 22, std::nullopt},
    };
    const KeptProgram kept = planned_weeks();
    for (const auto& c : cases)
        EXPECT_EQ(replan_offer(kept, c.done, c.today), c.offer) << c.what;
}

TEST(ReplanOfferTest, FiveMissedRunningDaysInARowAcrossWeeks) {
    // Running days 1, 3, 6, 8, 10 and 13 are planned. With runs on 1 and 13 four in a row are
    // missed; without the first, five. The 44 km stay within the limits for the total, so only the
    // missed days can bring the offer.
    const KeptProgram kept = planned_weeks();
    // The second week's long run, far beyond plan, keeps its total near the plan.
    RunDays done = {{monday + 1, 10}, {monday + 13, 44}};
    EXPECT_EQ(replan_offer(kept, done, monday + 14), std::nullopt) << "four in a row";
    done = {{monday + 13, 44}};
    EXPECT_EQ(replan_offer(kept, done, monday + 14), (ReplanOffer{monday + 7, 44, 45}))
        << "five in a row, three of them the week before";
}

TEST(ReplanOfferTest, Question) {
    EXPECT_EQ(replan_offer_question({monday, 28, 45}),
              "Last week: 28 of 45 km. Replan from your diary? (y/n)");
}

} // namespace
