#include "designer/workout_texts.h"

#include "assessment/goal_pace.h"
#include "calc/rounding.h"

namespace {

std::string two_digits(int n) {
    std::string text(n > 9 ? "" : "0");
    text += std::to_string(n);
    return text;
}

// Binary doubles hold most sixtieths a hair below their value (38 + 41/60 is 38.68333333333333),
// and cutting must not lose the second that was meant; the margin is far below any real second.
constexpr double sixtieths_margin = 1e-9;

int whole_sixtieths(double x) {
    return floor_to_int(x * 60 + sixtieths_margin);
}

// Whole units, or a blank when there are none, then the sixtieths.
std::string units_and_sixtieths(int sixtieths) {
    const int whole = sixtieths / 60;
    return (whole > 0 ? std::to_string(whole) : std::string(" ")) + ":" +
           two_digits(sixtieths % 60);
}

} // namespace

std::string duration_text(double x) {
    while (x >= 60)
        x /= 60;
    int sixtieths = whole_sixtieths(x);
    // Only a value within the margin of 60 gets here: it is one of the next larger unit.
    if (sixtieths == 60 * 60)
        sixtieths = 60;
    return units_and_sixtieths(sixtieths);
}

std::string pace_text(double pace) {
    if (pace > 50)
        return "slow";
    if (pace == unknown_pace)
        return "fast";
    return units_and_sixtieths(whole_sixtieths(pace)) + "/km";
}
