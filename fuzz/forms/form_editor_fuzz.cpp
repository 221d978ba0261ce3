// Any bytes a terminal may send, typed into one of the planner's four forms (picked by the first
// byte, which also picks the terminal's settings): the editor must end, keep each text within
// its field and free of control bytes, and draw only inside its window.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string_view>
#include <vector>

#include "calc/clock.h"
#include "inputs/runner_file.h"
#include "inputs/runner_form_hooks.h"
#include "support/form_drive.h"
#include "ui/terminal/key_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static constexpr const char* forms[] = {"input", "race_goal", "week", "diaryin"};
    const int form = data[0] % 4;
    const WeekKeys week_keys = form >= 2 ? WeekKeys::on : WeekKeys::off;
    KeyParserOptions options;
    options.dialect = static_cast<KeyDialect>((data[0] >> 2) % 3);
    options.utf8 = (data[0] & 16) != 0;
    // A few hundred keys reach every state of a form; longer inputs only slow the search.
    constexpr std::size_t max_bytes = 1024;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1,
                                 std::min(size - 1, max_bytes));

    // Loaded once; each input starts from the facts as loaded.
    static FactDatabase db;
    static std::vector<std::list<Fact>> loaded;
    if (loaded.empty()) {
        load_planner_data(db, ZARNIK_DATA_DIR);
        for (int kind = 0; kind < fact_kind_count; ++kind)
            loaded.push_back(db.facts(static_cast<FactKind>(kind)));
    }
    for (int kind = 0; kind < fact_kind_count; ++kind)
        db.facts(static_cast<FactKind>(kind)) = loaded[static_cast<std::size_t>(kind)];
    const FixedClock clock({2024, 3, 11});
    RunnerFileWatch watch;
    const auto hooks = [&](Screen& screen) { return runner_form_hooks(db, screen, clock, watch); };
    if (!drive_form(db, forms[form], week_keys, keys_from_bytes(bytes, options), hooks).empty())
        std::abort();
    return 0;
}
