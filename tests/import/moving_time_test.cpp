#include "import/moving_time.h"

#include <gtest/gtest.h>

namespace {

// Seconds from the start, metres covered since the sample before, beats a minute.
struct Sample {
    double time;
    std::optional<double> step_m;
    std::optional<double> bpm;
};

void add_all(MotionTally& tally, const std::vector<Sample>& samples) {
    for (const Sample& s : samples)
        tally.add(s.time, s.step_m, s.bpm);
}

// 10 s at 140; a step from 140 to 150 (half at each); a pause of five minutes standing still,
// left out; a step at a rate rounded from 150.4.
const std::vector<Sample> run = {
    {0, std::nullopt, 140}, {10, 30, 140}, {20, 30, 150}, {320, 0, 150}, {330, 30, 150.4}};

} // namespace

TEST(MotionTally, TimeAtEachRateIsHalfOfEachMovingStepAtEitherEnd) {
    MotionTally tally;
    add_all(tally, run);
    EXPECT_DOUBLE_EQ(tally.moving_s(), 30);
    EXPECT_EQ(tally.heart_rate_time(), (HeartRateTime{{140, 15}, {150, 15}}));
    EXPECT_EQ(tally.average_heart_rate(), 145);
    EXPECT_EQ(tally.maximum_heart_rate(), 150);
    EXPECT_TRUE(tally.take_heart_rate_steps().empty()); // none kept unless asked
}

// The steps, kept up to their limit, give the time of part of the recording by the halves
// starting within it; the whole recording's time does not depend on the limit.
TEST(MotionTally, KeptStepsGiveTheTimeOfPartOfTheRecording) {
    MotionTally tally(2);
    add_all(tally, run);
    const HeartRateSteps steps = tally.take_heart_rate_steps();
    ASSERT_EQ(steps.size(), 2u);
    HeartRateTime from_10;
    add_heart_rate_time(from_10, steps, 10, 1000);
    EXPECT_EQ(from_10, (HeartRateTime{{140, 5}, {150, 5}}));
    HeartRateTime first_ten;
    add_heart_rate_time(first_ten, steps, 0, 10);
    EXPECT_EQ(first_ten, (HeartRateTime{{140, 10}}));
    HeartRateTime from_12;
    add_heart_rate_time(from_12, steps, 12, 1000); // the second step's second half
    EXPECT_EQ(from_12, (HeartRateTime{{150, 5}}));
    EXPECT_EQ(tally.heart_rate_time(), (HeartRateTime{{140, 15}, {150, 15}}));
}
