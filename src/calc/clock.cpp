#include "calc/clock.h"

Date SystemClock::today() const {
    const std::time_t moment = now();
    std::tm local{};
    localtime_r(&moment, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::time_t SystemClock::now() const {
    return std::time(nullptr);
}

std::time_t FixedClock::now() const {
    std::tm noon{};
    noon.tm_year = m_date.year - 1900;
    noon.tm_mon = m_date.month - 1;
    noon.tm_mday = m_date.day;
    noon.tm_hour = 12;
    return timegm(&noon);
}

std::string iso_utc_text(std::time_t moment) {
    std::tm parts{};
    gmtime_r(&moment, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
