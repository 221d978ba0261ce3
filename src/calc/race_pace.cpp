#include "calc/race_pace.h"

#include <cmath>
#include <cstdlib>

double distance_factor(int distance, double pace) {
    if (pace == 0.0)
        return 1.0;
    return 1 + 0.0055 * (distance - 10) - 0.03 * std::abs(distance - 10) / (pace * pace);
}

double equivalent_pace(int distance, double race_pace) {
    return race_pace / distance_factor(distance, race_pace);
}

double solve_race_pace(double equivalent, int distance, SearchStart start) {
    const double a = 1 + 0.0055 * (distance - 10);
    const double b = 0.03 * std::abs(distance - 10);
    double x = 2.5;
    double step = 0.5;
    int previous = static_cast<int>(start);
    double best = x;
    double best_residual = INFINITY;
    for (int i = 0; i < solver_step_limit; ++i) {
        const double denominator = a * x * x - b;
        int direction = 1; // below the model's pole the equivalent pace is meaningless: go up
        if (denominator > 0) {
            const double residual = equivalent - x * x * x / denominator;
            if (std::abs(residual) < 0.00001)
                return x;
            if (std::abs(residual) < best_residual) {
                best_residual = std::abs(residual);
                best = x;
            }
            direction = residual > 0 ? 1 : -1;
        }
        if (direction != previous)
            step /= 2;
        x += direction * step;
        previous = direction;
    }
    return best;
}
