#include "diary/diary.h"
#include "shell/runner_file.h"

std::string diary_base_name(const FactDatabase& db) {
    return runner_base_name(db);
}
