#include "designer/workout_texts.h"

#include "assessment/goal_pace.h"
#include "calc/rounding.h"

namespace {

std::string two_digits(int n) {
    std::string text(n > 9 ? "" : "0");
    text += std::to_string(n);
    return text;
}

// Whole units, or a blank when there are none, then the sixtieths.
std::string units_and_sixtieths(double x) {
    int whole = floor_to_int(x);
    int sixtieths = floor_to_int((x - whole) * 60);
    return (whole > 0 ? std::to_string(whole) : std::string(" ")) + ":" + two_digits(sixtieths);
}

} // namespace

std::string duration_text(double x) {
    while (x >= 60)
        x /= 60;
    return units_and_sixtieths(x);
}

std::string pace_text(double pace) {
    if (pace > 50)
        return "slow";
    if (pace == unknown_pace)
        return "fast";
    return units_and_sixtieths(pace) + "/km";
}
