#include "designer/week_plan.h"

#include <algorithm>
#include <limits>
#include <variant>

#include "store/fact_database.h"

namespace {

Value small_int(int n) {
    using Limits = std::numeric_limits<std::int16_t>;
    return Value(static_cast<std::int16_t>(std::clamp<int>(n, Limits::min(), Limits::max())));
}

Value day_value(const DayRecord& day) {
    return Value(Compound{
        0,
        {Value(day.type), Value(day.dist), Value(day.pace), Value(day.time), Value(day.comment)}});
}

Value week_value(const WeekRecord& week) {
    ValueList days;
    days.reserve(week.days.size());
    for (const DayRecord& day : week.days)
        days.push_back(day_value(day));
    return Value(Compound{0,
                          {Value(week.start_date), small_int(week.week_no),
                           small_int(week.total_dist), Value(std::move(days))}});
}

// The compound of the value when it is alternative 0 with the given number of arguments.
const Compound* record_of(const Value& value, std::size_t arity) {
    const auto* compound = std::get_if<Compound>(&value.data);
    if (!compound || compound->alternative != 0 || compound->args.size() != arity)
        return nullptr;
    return compound;
}

std::optional<DayRecord> day_from(const Value& value) {
    const Compound* day = record_of(value, 5);
    if (!day)
        return std::nullopt;
    std::array<const std::string*, 5> texts{};
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!(texts[i] = std::get_if<std::string>(&day->args[i].data)))
            return std::nullopt;
    return DayRecord{*texts[0], *texts[1], *texts[2], *texts[3], *texts[4]};
}

std::optional<WeekRecord> week_from(const Value& value) {
    const Compound* week = record_of(value, 4);
    if (!week)
        return std::nullopt;
    const auto* start = std::get_if<double>(&week->args[0].data);
    const auto* number = std::get_if<std::int16_t>(&week->args[1].data);
    const auto* total = std::get_if<std::int16_t>(&week->args[2].data);
    const auto* days = std::get_if<ValueList>(&week->args[3].data);
    if (!start || !number || !total || !days || days->size() != days_per_week)
        return std::nullopt;
    WeekRecord record{*start, *number, *total, {}};
    for (std::size_t i = 0; i < record.days.size(); ++i) {
        auto day = day_from((*days)[i]);
        if (!day)
            return std::nullopt;
        record.days[i] = std::move(*day);
    }
    return record;
}

} // namespace

int total_distance(const std::array<DayRecord, days_per_week>& days) {
    int total = 0;
    for (const DayRecord& day : days)
        total += field_int(day.dist).value_or(0);
    return total;
}

Fact program_fact(const WeekPlan& plan) {
    ValueList weeks;
    weeks.reserve(plan.size());
    for (const WeekRecord& week : plan)
        weeks.push_back(week_value(week));
    return make_fact(FactKind::program, {Value(std::move(weeks))});
}

std::optional<WeekPlan> plan_from_fact(const Fact& fact) {
    if (fact.alternative != kind_index(FactKind::program) || fact.args.size() != 1)
        return std::nullopt;
    const auto* weeks = std::get_if<ValueList>(&fact.args[0].data);
    if (!weeks)
        return std::nullopt;
    WeekPlan plan;
    plan.reserve(weeks->size());
    for (const Value& value : *weeks) {
        auto week = week_from(value);
        if (!week)
            return std::nullopt;
        plan.push_back(std::move(*week));
    }
    return plan;
}

void store_program(FactDatabase& db, const WeekPlan& plan) {
    db.remove_all(FactKind::program);
    db.add(program_fact(plan));
}

std::optional<WeekPlan> find_program(const FactDatabase& db) {
    const auto& facts = db.facts(FactKind::program);
    if (facts.empty())
        return std::nullopt;
    return plan_from_fact(facts.front());
}
