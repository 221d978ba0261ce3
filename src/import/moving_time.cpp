#include "import/moving_time.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounded half up, as lround does for rates, without its call at every sample.
std::uint8_t whole_rate(double bpm) {
    return static_cast<std::uint8_t>(std::clamp(bpm + 0.5, 0.0, 255.0));
}

} // namespace

bool is_moving_step(double step_s, std::optional<double> metres) {
    if (!(step_s > 0))
        return false;
    if (step_s <= max_sample_gap_s)
        return true;
    return metres && *metres >= min_moving_speed_m_s * step_s;
}

void MotionTally::add(double time, std::optional<double> step_m, std::optional<double> heart_rate) {
    // From the first sample, not from zero: a recording may lie before 1970.
    m_last_time = m_first_time ? std::max(m_last_time, time) : time;
    m_first_time = m_first_time ? std::min(*m_first_time, time) : time;
    if (m_previous_time) {
        const double step = time - *m_previous_time;
        if (is_moving_step(step, step_m)) {
            m_moving_s += step;
            // Over the step, the mean of the rates at its ends, or the one known.
            const std::optional<double> before =
                m_previous_heart_rate ? m_previous_heart_rate : heart_rate;
            const std::optional<double> after = heart_rate ? heart_rate : before;
            if (before) {
                m_heart_weighted += (*before + *after) / 2 * step;
                m_heart_seconds += step;
                const std::uint8_t first = whole_rate(*before);
                const std::uint8_t second = whole_rate(*after);
                m_heart_time[first] += step / 2;
                m_heart_time[second] += step / 2;
                if (m_heart_steps.size() < m_steps_kept)
                    m_heart_steps.push_back(
                        {*m_previous_time, static_cast<float>(step), first, second});
            }
        }
    }
    if (heart_rate) {
        m_heart_sum += *heart_rate;
        ++m_heart_count;
        m_heart_maximum = std::max(m_heart_maximum, *heart_rate);
    }
    m_previous_time = time;
    m_previous_heart_rate = heart_rate;
}

void add_heart_rate_time(HeartRateTime& time, const HeartRateSteps& steps, double from, double to) {
    for (const HeartRateStep& step : steps) {
        const double half = static_cast<double>(step.seconds) / 2;
        if (step.start >= from && step.start < to)
            time[step.first_bpm] += half;
        if (step.start + half >= from && step.start + half < to)
            time[step.second_bpm] += half;
    }
}

HeartRateTime MotionTally::heart_rate_time() const {
    HeartRateTime time;
    for (std::size_t bpm = 0; bpm < m_heart_time.size(); ++bpm)
        if (m_heart_time[bpm] > 0)
            time.emplace(static_cast<int>(bpm), m_heart_time[bpm]);
    return time;
}

std::optional<int> MotionTally::average_heart_rate() const {
    if (m_heart_seconds > 0)
        return static_cast<int>(std::lround(m_heart_weighted / m_heart_seconds));
    if (m_heart_count > 0)
        return static_cast<int>(std::lround(m_heart_sum / m_heart_count));
    return std::nullopt;
}

std::optional<int> MotionTally::maximum_heart_rate() const {
    if (m_heart_count > 0)
        return static_cast<int>(std::lround(m_heart_maximum));
    return std::nullopt;
}
