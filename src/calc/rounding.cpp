#include "calc/rounding.h"

#include <cmath>
#include <limits>

int round_to_int(double x) {
    const double rounded = std::floor(x + 0.5);
    // Converting a real beyond the integers would be undefined behaviour.
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

int floor_to_int(double x) {
    int r = round_to_int(x);
    return r > x && r != std::numeric_limits<int>::min() ? r - 1 : r;
}

double power(double x, double y) {
    return std::exp(y * std::log(x));
}
double power_exponent(double x, double z) {
    return std::log(z) / std::log(x);
}
double power_base(double y, double z) {
    return std::exp(std::log(z) / y);
}
