#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>

// Moving time counts the time between consecutive samples of a recording. A gap longer than a
// minute is a pause only when little ground was covered over it: a watch that records a point
// every few minutes is sparse, not stopped.
constexpr double max_sample_gap_s = 60;
constexpr double min_moving_speed_m_s = 0.5;

// Whether the time between two samples counts as moving: metres is the ground covered between
// them, when known (without it a long gap is a pause).
bool is_moving_step(double step_s, std::optional<double> metres);

// Moving seconds spent at each whole heart rate (beats a minute).
using HeartRateTime = std::map<int, double>;

// A moving step between two samples, from `start` (the recording's time) on: its first half
// spent at the heart rate of its start, its second half at that of its end. One entry a step,
// small, as a long recording has hundreds of thousands of them: its seconds a float, exact for
// the whole seconds between FIT records.
struct HeartRateStep {
    double start = 0;
    float seconds = 0;
    std::uint8_t first_bpm = 0;
    std::uint8_t second_bpm = 0;
};

// In blocks, not one array: a long recording's steps grow without being copied again and again.
using HeartRateSteps = std::deque<HeartRateStep>;

// Adds the halves of the steps that start from `from` to before `to`.
void add_heart_rate_time(HeartRateTime& time, const HeartRateSteps& steps, double from, double to);

// The moving time and the heart rate of a recording, from its samples in time order; the heart
// rate is weighted by the moving time around each sample, and each half of a moving step counts
// as spent at the rate of the sample at its end (the one known, where only one is): the time at
// each heart rate, whose mean is the average heart rate. Heart rates are taken as they lie in a
// byte, as every reader passes them.
class MotionTally {
  public:
    MotionTally() = default;
    // The first steps_kept steps are kept too, for the time at each rate of part of the recording.
    explicit MotionTally(std::size_t steps_kept) : m_steps_kept(steps_kept) {}

    // A sample at `time` (s); step_m is the ground covered since the sample before, when known.
    void add(double time, std::optional<double> step_m, std::optional<double> heart_rate);
    // The next sample begins a new segment: the time up to it is not counted.
    void break_segment() { m_previous_time.reset(); }

    std::optional<double> first_time() const { return m_first_time; }
    double last_time() const { return m_last_time; }
    double moving_s() const { return m_moving_s; }
    std::optional<int> average_heart_rate() const;
    std::optional<int> maximum_heart_rate() const;
    // The moving seconds at each whole heart rate, over the whole recording.
    HeartRateTime heart_rate_time() const;
    // The steps kept, handed over.
    HeartRateSteps take_heart_rate_steps() { return std::move(m_heart_steps); }

  private:
    std::optional<double> m_first_time;
    double m_last_time = 0;
    std::optional<double> m_previous_time;
    std::optional<double> m_previous_heart_rate;
    double m_moving_s = 0;
    double m_heart_weighted = 0; // heart rate times seconds, over the moving steps
    double m_heart_seconds = 0;
    double m_heart_sum = 0; // a plain mean where no step moved
    double m_heart_count = 0;
    double m_heart_maximum = 0;
    std::array<double, 256> m_heart_time{}; // moving seconds at each whole rate
    std::size_t m_steps_kept = 0;
    HeartRateSteps m_heart_steps;
};
