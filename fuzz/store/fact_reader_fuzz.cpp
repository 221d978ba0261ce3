// Feeds arbitrary bytes to the fact-file reader as the content of a file. The reader must load
// the facts or report a numbered syntax error, never read outside the data or crash, and every
// fact it takes must be written as one line that reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/fact_database.h"
#include "store/fact_file.h"
#include "store/fact_reader.h"
#include "store/fact_writer.h"
#include "store/fatal_error.h"
#include "store/globdata.h"

namespace {

void check_error(const FatalError& error) {
    if (error.number() < 1401 || error.number() > 1409 || error.line() < 1 || error.column() < 1)
        std::abort();
}

void check_written_form(const Compound& compound, const CompoundType& type, SymbolTable& symbols) {
    std::string text = fact_text(compound, type);
    if (text.find_first_of("\r\n") != std::string::npos)
        std::abort();
    Compound again = read_fact(text, type, symbols);
    if (fact_text(again, type) != text)
        std::abort();
}

// Characters are the one argument type globdata lacks.
struct CharSection {
    TypeDesc char_list{ArgType::List, &char_type()};
    CompoundType section{"chars", {{"c", {&char_type()}}, {"cs", {&char_list}}}};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A view of the fuzzer's own buffer, which ends exactly at size: any read beyond is caught.
    std::string_view content(reinterpret_cast<const char*>(data), size);

    FactDatabase db;
    try {
        read_fact_text(content, globdata_section(), db.symbols(), "fuzz.def",
                       [&db](Fact&& fact) { db.add(std::move(fact)); });
    } catch (const FatalError& error) {
        check_error(error);
    }
    for (int kind = 0; kind < fact_kind_count; ++kind)
        for (const Fact& fact : db.facts(static_cast<FactKind>(kind)))
            check_written_form(fact, globdata_section(), db.symbols());

    static const CharSection chars;
    SymbolTable symbols;
    try {
        read_fact_text(content, chars.section, symbols, "fuzz.chr",
                       [&](Fact&& fact) { check_written_form(fact, chars.section, symbols); });
    } catch (const FatalError& error) {
        check_error(error);
    }
    return 0;
}
