#pragma once

#include <ctime>
#include <string>

// A calendar date as the system clock gives it.
struct Date {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    bool operator==(const Date&) const = default;
};

// Where today's date and the present moment come from; tests set them.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual Date today() const = 0;
    // The present moment, as seconds since 1970 in UTC: what files stamp their making with.
    virtual std::time_t now() const = 0;
};

// The local date and the time of the machine.
class SystemClock final : public Clock {
  public:
    Date today() const override;
    std::time_t now() const override;
};

// A clock stopped at noon UTC of its date.
class FixedClock final : public Clock {
  public:
    explicit FixedClock(Date date) : m_date(date) {}
    Date today() const override { return m_date; }
    std::time_t now() const override;
    void set(Date date) { m_date = date; }

  private:
    Date m_date;
};

// The moment as ISO 8601 text in UTC, "2026-03-04T06:05:09Z": how the diary file stamps times.
std::string iso_utc_text(std::time_t moment);
