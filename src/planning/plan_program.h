#pragma once

#include <string>
#include <variant>

#include "assessment/runner_assessment.h"
#include "designer/week_plan.h"

class Clock;
class DesignProgress;
class FactDatabase;
class MemoryGauge;
class RandomSource;

// What a program is planned from: the runner's settings, which the assessment and the design
// read and update (the success rating, the weeks to race day, the program fact).
struct PlanInputs {
    FactDatabase& db;
};

// What planning needs from outside: today's date, random draws, the free working memory and
// where the design shows its progress.
struct PlanServices {
    const Clock& clock;
    RandomSource& random;
    const MemoryGauge& memory;
    DesignProgress& progress;
};

// A designed program.
struct PlannedProgram {
    WeekPlan plan;
    int weeks = 0;              // program weeks up to and including race week
    std::string success_rating; // the rating the assessment gave the goal
    AssessmentStart first_week; // how the first week was started
};

// The step of planning that refused.
enum class PlanStep { checks, design };

// Why there is no program.
struct PlanRefusal {
    PlanStep step;
    std::string message;
    int weeks = 0; // the weeks to race day as far as they are known (0: not known)
};

using PlanOutcome = std::variant<PlannedProgram, PlanRefusal>;

// The one way to a program: the checks (plan_checks.h), then the weeks to race day, the
// assessment of the runner and the design of every week from this planning week on.
PlanOutcome plan_program(const PlanInputs& inputs, const PlanServices& services);
