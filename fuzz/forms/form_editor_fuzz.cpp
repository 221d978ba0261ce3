// Any bytes a terminal may send, typed into one of the planner's four forms (picked by the first
// byte, which also picks the terminal's settings): the editor must end, keep each text within
// its field and free of control bytes, and draw only inside its window.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calc/clock.h"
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
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    FactDatabase db;
    load_planner_data(db, ZARNIK_DATA_DIR);
    const FixedClock clock({2024, 3, 11});
    const auto hooks = [&](Screen& screen) { return runner_form_hooks(db, screen, clock); };
    if (!drive_form(db, forms[form], week_keys, keys_from_bytes(bytes, options), hooks).empty())
        std::abort();
    return 0;
}
