#pragma once

#include <optional>
#include <string>
#include <string_view>

// Values as text files write them.

// The text without blanks, tabs and line ends at either end.
std::string_view trimmed(std::string_view text);
// A decimal number, blanks around it allowed; absent for anything else or a non-finite value.
std::optional<double> number_of(std::string_view text);
// A heart rate in beats a minute; absent outside 1 to 254, which no heart beats and which
// sensors write for no reading.
std::optional<double> heart_rate_of(std::string_view text);
// An ISO 8601 date-time as seconds since 1970 UTC, fractions kept; local time without an offset.
std::optional<double> moment_of(std::string_view text);
