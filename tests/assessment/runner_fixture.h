#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "calc/calendar.h"
#include "calc/clock.h"
#include "store/fact_database.h"

// A runner's profile and goal race in a fresh fact database, on a fixed day.
class RunnerTest : public ::testing::Test {
  protected:
    using Fields = std::initializer_list<std::pair<const char*, const char*>>;

    // A Wednesday.
    static constexpr Date wednesday = {2024, 3, 13};

    void profile(Fields fields) {
        for (const auto& [name, text] : fields)
            m_db.set_field("input", name, text);
    }
    void goal(Fields fields) {
        for (const auto& [name, text] : fields)
            m_db.set_field("race_goal", name, text);
    }
    // A time over the distance, run in the given month.
    void result(int distance, const char* minutes, const char* seconds, const char* year,
                const char* month) {
        const std::string d = std::to_string(distance);
        m_db.set_field("input", "Time" + d + "min", minutes);
        m_db.set_field("input", "Time" + d + "sec", seconds);
        m_db.set_field("input", "Date" + d + "year", year);
        m_db.set_field("input", "Date" + d + "month", month);
    }

    FactDatabase m_db;
    FixedClock m_clock{wednesday};
};
