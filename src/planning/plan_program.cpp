#include "planning/plan_program.h"

#include "assessment/race_weeks.h"
#include "calc/calendar.h"
#include "designer/design_program.h"
#include "planning/plan_checks.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

constexpr std::string_view not_designed =
    "Your program cannot be designed.  Please check your details";

} // namespace

PlanOutcome plan_program(const PlanInputs& inputs, const PlanServices& services) {
    FactDatabase& db = inputs.db;
    if (auto message = plan_check_message(db, services.clock, services.memory))
        return PlanRefusal{PlanStep::checks, std::move(*message)};
    const auto race = store_weeks_to_race(db, services.clock, 0);
    const int weeks = race ? race->weeks : 0;
    const auto start = race ? assess_runner(db, services.clock) : std::nullopt;
    const auto first_type =
        start ? week_type_from_text(start->first_week_type) : std::optional<WeekType>();
    const double start_day = week_start(today_day_number(services.clock));
    DesignContext ctx{db, services.random, services.progress};
    auto plan = first_type
                    ? design_program(ctx, start_day, weeks, *first_type, start->first_session_kind)
                    : std::nullopt;
    if (!plan)
        return PlanRefusal{PlanStep::design, std::string(not_designed), weeks};
    return PlannedProgram{std::move(*plan), weeks, db.find_str(setting::success).value_or(""),
                          *start};
}
