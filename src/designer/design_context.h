#pragma once

#include "designer/design_progress.h"
#include "designer/random_source.h"
#include "store/fact_database.h"

// What a design works with: the settings it reads and updates, its random choices, and the place
// where it shows progress.
struct DesignContext {
    FactDatabase& db;
    RandomSource& random;
    DesignProgress& progress;
};
