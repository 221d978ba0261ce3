#include "calc/rounding.h"

#include <cmath>

int round_to_int(double x) {
    return static_cast<int>(std::floor(x + 0.5));
}

int floor_to_int(double x) {
    int r = round_to_int(x);
    return r > x ? r - 1 : r;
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
