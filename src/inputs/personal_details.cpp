#include "inputs/personal_details.h"

#include <cmath>

#include "calc/calendar.h"
#include "forms/form_editor.h"
#include "inputs/runner_file.h"
#include "store/fact_database.h"
#include "store/setting_names.h"
#include "ui/screen.h"

namespace {

// Date parts beyond the planner's 16-bit integers are no date of birth.
constexpr double date_part_limit = 32767;
constexpr int earliest_birth_year = 1900; // years after it only

// A whole number written in a form field, blanks around it allowed.
std::optional<int> whole_number(std::string_view text) {
    const auto value = field_real(text);
    if (!value || std::abs(*value) > date_part_limit || *value != std::floor(*value))
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

std::optional<Date> birth_date(const FactDatabase& db, const Clock& clock) {
    const auto day = whole_number(db.get_field("input", "DobDay"));
    const auto month = whole_number(db.get_field("input", "DobMonth"));
    const auto year = whole_number(db.get_field("input", "DobYear"));
    if (!day || !month || !year || *year <= earliest_birth_year)
        return std::nullopt;
    const Date date{*year, *month, *day};
    const auto number = day_number(*year, *month, *day);
    // A day past the end of its month would count on into the next one: no such birthday.
    if (!number || date_of_day(*number) != date || *number >= today_day_number(clock))
        return std::nullopt;
    return date;
}

int age_on(const Date& birth, const Date& today) {
    const bool reached =
        today.month > birth.month || (today.month == birth.month && today.day >= birth.day);
    return today.year - birth.year - (reached ? 0 : 1);
}

std::string field_display_text(FactDatabase& db, const Clock& clock, std::string_view form,
                               std::string_view field) {
    if (form == "input" && field == "Birthday") {
        const auto birth = birth_date(db, clock);
        if (!birth)
            return {};
        const double number = day_number(*birth);
        return weekday_name(number) + " " + date_text(number);
    }
    if (form == "input" && field == "Age") {
        const auto birth = birth_date(db, clock);
        const int age = birth ? age_on(*birth, clock.today()) : 0;
        db.set_int(setting::age, age);
        return birth ? std::to_string(age) : std::string();
    }
    return db.get_field(form, field);
}

void field_enter_action(FactDatabase& db, Screen& screen, std::string_view field) {
    if (field == "LastName")
        (void)load_runner_file(db, screen);
}

void edit_personal_details(FormEditor& editor, Screen& screen, const FormHooks& hooks) {
    editor.load_form("input");
    editor.open_form_window(StatusLine::off, 0, 0);
    (void)editor.edit_form(WeekKeys::off, StatusLine::off, hooks);
    screen.remove_window();
}
