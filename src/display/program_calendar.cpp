#include "display/program_calendar.h"

#include <libical/ical.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "calc/calendar.h"
#include "store/fact_database.h"
#include "text/code_page.h"

namespace {

struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

struct StringDeleter {
    void operator()(char* text) const { std::free(text); }
};

constexpr std::string_view race_type = "race";

icaltimetype calendar_date(double day_number) {
    const Date date = date_of_day(day_number);
    icaltimetype time = icaltime_null_date();
    time.year = date.year;
    time.month = date.month;
    time.day = date.day;
    return time;
}

// "stride_out" reads "Stride out".
std::string type_words(std::string_view type) {
    std::string words(type);
    for (char& c : words)
        if (c == '_')
            c = ' ';
    if (!words.empty() && words[0] >= 'a' && words[0] <= 'z')
        words[0] = static_cast<char>(words[0] - 'a' + 'A');
    return words;
}

// The columns' texts are aligned with blanks (" :36"); summaries and descriptions need none.
std::string summary_of(const DayRecord& day) {
    const std::string_view dist = without_blanks_around(day.dist);
    // Built by appending: a text literal in front of a string trips a false -Wrestrict of
    // GCC 12 at -O3.
    std::string distance;
    if (!dist.empty()) {
        distance = " ";
        distance += dist;
        distance += " km";
    }
    if (day.type != race_type)
        return type_words(day.type) + distance;
    std::string race = "Race day:";
    race += distance;
    race += " race";
    return race;
}

std::string description_of(const DayRecord& day) {
    std::string description;
    const auto add = [&](std::string_view text) {
        if (text.empty())
            return;
        if (!description.empty())
            description += "\n";
        description += text;
    };
    if (const auto pace = without_blanks_around(day.pace); !pace.empty())
        add(std::string("Pace ").append(pace));
    if (const auto time = without_blanks_around(day.time); !time.empty())
        add(std::string("Time ").append(time));
    add(without_blanks_around(day.comment));
    return description;
}

void add_property(icalcomponent* component, icalproperty* property) {
    icalcomponent_add_property(component, property);
}

Component day_event(const DayRecord& day, double day_number, std::string_view base_name,
                    const icaltimetype& stamp) {
    Component event(icalcomponent_new_vevent());
    add_property(event.get(),
                 icalproperty_new_uid(program_event_uid(base_name, day_number).c_str()));
    add_property(event.get(), icalproperty_new_dtstamp(stamp));
    add_property(event.get(), icalproperty_new_dtstart(calendar_date(day_number)));
    add_property(event.get(), icalproperty_new_dtend(calendar_date(day_number + 1)));
    add_property(event.get(), icalproperty_new_summary(summary_of(day).c_str()));
    const std::string description = description_of(day);
    if (!description.empty())
        add_property(event.get(), icalproperty_new_description(description.c_str()));
    add_property(event.get(),
                 icalproperty_new_categories(day.type == race_type ? "Running,Race" : "Running"));
    // A training day should not show the runner as busy all day.
    add_property(event.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return event;
}

} // namespace

std::string program_event_uid(std::string_view base_name, double day_number) {
    const Date date = date_of_day(day_number);
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", date.year, date.month, date.day);
    // Calendar files are UTF-8 throughout.
    return std::string(day) + "-" + (base_name.empty() ? "program" : file_system_name(base_name)) +
           "@zarnik";
}

std::string program_calendar(const WeekPlan& plan, std::string_view base_name, std::time_t stamp) {
    Component calendar(icalcomponent_new_vcalendar());
    add_property(calendar.get(), icalproperty_new_version("2.0"));
    add_property(calendar.get(), icalproperty_new_prodid("-//zarnik//running planner//EN"));
    add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    const icaltimetype now =
        icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
    for (const WeekRecord& week : plan)
        for (std::size_t day = 0; day < week.days.size(); ++day)
            if (!week.days[day].type.empty())
                icalcomponent_add_component(calendar.get(),
                                            day_event(week.days[day],
                                                      week.start_date + static_cast<double>(day),
                                                      base_name, now)
                                                .release());
    const std::unique_ptr<char, StringDeleter> text(icalcomponent_as_ical_string_r(calendar.get()));
    return text ? std::string(text.get()) : std::string();
}
