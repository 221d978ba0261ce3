#include "import/geo_distance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double great_circle_m(double lat1, double lon1, double lat2, double lon2) {
    constexpr double earth_radius_m = 6'371'008.8;
    constexpr double radians = std::numbers::pi / 180;
    const double phi1 = lat1 * radians;
    const double phi2 = lat2 * radians;
    const double dphi = phi2 - phi1;
    const double dlambda = (lon2 - lon1) * radians;
    // Haversine: sound for the short steps between track points.
    const double a = std::sin(dphi / 2) * std::sin(dphi / 2) + std::cos(phi1) * std::cos(phi2) *
                                                                   std::sin(dlambda / 2) *
                                                                   std::sin(dlambda / 2);
    return 2 * earth_radius_m * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}
