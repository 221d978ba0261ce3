#pragma once

#include <array>
#include <string_view>

// The types of run a program day holds, as the program page, the printout, the calendar and the
// diary's kept program spell them. A day without a run has the empty type.
namespace workout {
inline constexpr std::string_view race = "race";
inline constexpr std::string_view long_run = "long";
inline constexpr std::string_view form = "form";
inline constexpr std::string_view hills = "hills";
inline constexpr std::string_view fartlek = "fartlek";
inline constexpr std::string_view threshold = "threshold";
inline constexpr std::string_view intervals = "intervals";
inline constexpr std::string_view stride_out = "stride_out";
inline constexpr std::string_view easy = "easy";
} // namespace workout

// Whether a run asks for a rest or an easy day after it.
enum class Effort { easy, hard };

struct WorkoutType {
    std::string_view name;
    Effort effort;
    double pace_offset; // minutes per km added to the week's base pace
};

inline constexpr std::array<WorkoutType, 9> workout_types{{
    {workout::race, Effort::hard, 0},
    {workout::long_run, Effort::hard, 1.0},
    {workout::form, Effort::hard, 0.9},
    {workout::hills, Effort::hard, 0.8},
    {workout::fartlek, Effort::hard, 0.6},
    {workout::threshold, Effort::hard, 0.4},
    {workout::intervals, Effort::hard, 0},
    {workout::stride_out, Effort::hard, 0},
    {workout::easy, Effort::easy, 1.1},
}};

// The type of the name; null for a name that is none (the empty type of a day without a run).
constexpr const WorkoutType* find_workout_type(std::string_view name) {
    for (const WorkoutType& type : workout_types)
        if (type.name == name)
            return &type;
    return nullptr;
}
