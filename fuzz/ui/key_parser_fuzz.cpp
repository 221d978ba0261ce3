#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/terminal/key_parser.h"

// Any bytes a terminal may send, keys and mouse reports: the parser must consume them in steps
// that always move on, first while more may follow and then, for what is left unfinished, with
// the input complete. A mouse event lies in a cell counted from 0.
namespace {

bool moved_on(const ParseResult& r, std::string_view rest, const KeyParserOptions& options) {
    const bool used = r.status == ParseStatus::key || r.status == ParseStatus::mouse ||
                      r.status == ParseStatus::ignored;
    if (!used || r.length == 0 || r.length > rest.size())
        return false;
    if (r.status == ParseStatus::mouse)
        return options.mouse == MouseMode::on && r.mouse.position.row >= 0 &&
               r.mouse.position.column >= 0;
    return r.status != ParseStatus::ignored || options.mouse == MouseMode::on;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    KeyParserOptions options;
    options.dialect = static_cast<KeyDialect>(data[0] % 3);
    options.utf8 = (data[0] & 4) != 0;
    options.erase_byte = (data[0] & 8) != 0 ? 8 : 127;
    options.mouse = (data[0] & 16) != 0 ? MouseMode::on : MouseMode::off;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ParseResult r = parse_key(rest, options, InputEnd::more_may_follow);
        if (r.status == ParseStatus::incomplete)
            break;
        if (!moved_on(r, rest, options))
            __builtin_trap();
        rest.remove_prefix(r.length);
    }
    while (!rest.empty()) {
        const ParseResult r = parse_key(rest, options, InputEnd::complete);
        if (!moved_on(r, rest, options))
            __builtin_trap();
        rest.remove_prefix(r.length);
    }
    return 0;
}
