#pragma once

// A calendar date as the system clock gives it.
struct Date {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    bool operator==(const Date&) const = default;
};

// Where today's date comes from; tests set it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual Date today() const = 0;
};

// The local date of the machine.
class SystemClock final : public Clock {
  public:
    Date today() const override;
};

class FixedClock final : public Clock {
  public:
    explicit FixedClock(Date date) : m_date(date) {}
    Date today() const override { return m_date; }
    void set(Date date) { m_date = date; }

  private:
    Date m_date;
};
