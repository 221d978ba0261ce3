#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/terminal/key_parser.h"

// Any bytes a terminal may send: the parser must consume them in steps that always move on, first
// while more may follow and then, for what is left unfinished, with the input complete.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    KeyParserOptions options;
    options.dialect = static_cast<KeyDialect>(data[0] % 3);
    options.utf8 = (data[0] & 4) != 0;
    options.erase_byte = (data[0] & 8) != 0 ? 8 : 127;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ParseResult r = parse_key(rest, options, InputEnd::more_may_follow);
        if (r.status == ParseStatus::incomplete)
            break;
        if (r.status != ParseStatus::key || r.length == 0 || r.length > rest.size())
            __builtin_trap();
        rest.remove_prefix(r.length);
    }
    while (!rest.empty()) {
        const ParseResult r = parse_key(rest, options, InputEnd::complete);
        if (r.status != ParseStatus::key || r.length == 0 || r.length > rest.size())
            __builtin_trap();
        rest.remove_prefix(r.length);
    }
    return 0;
}
