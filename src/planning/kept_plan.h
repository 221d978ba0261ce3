#pragma once

#include "designer/week_plan.h"
#include "diary/kept_program.h"

// The days of a designed program, week by week, as the diary keeps them.
KeptProgram kept_program_of(const WeekPlan& plan);
