#pragma once

#include <string_view>

#include "store/fact_schema.h"
#include "store/symbol_table.h"
#include "store/value.h"

// The numbers of the fact-file syntax errors.
namespace fact_error {
constexpr int integer_expected = 1401; // also an integer outside -32768..32767
constexpr int real_expected = 1402;
constexpr int string_expected = 1403; // a string or symbol must start with a double quote
constexpr int bad_character = 1404;
constexpr int list_expected = 1405;
constexpr int list_separator_expected = 1406; // "," or "]" after a list element
constexpr int unknown_name = 1407;            // also a compound nested too deeply
constexpr int open_paren_expected = 1408;
constexpr int argument_separator_expected = 1409; // "," or ")" after an argument
} // namespace fact_error

// Compounds nested deeper than this are refused with 1407 rather than risking the stack; real
// data nests four levels at most (program, week list, week, day list, day).
constexpr int max_fact_nesting = 100;

// Where a line comes from, for the error report.
struct LineOrigin {
    std::string_view file_name;
    int line = 0; // 1-based; 0 when not known
};

// Parses a line (carriage returns already removed, no line feed) as one compound of the given
// type; for a section that is one fact. Nothing is skipped but the blanks in front of integers
// and reals; whatever follows the compound on the line is ignored. A syntax error throws
// FatalError 1401..1409 with the origin and the 1-based column at which parsing stopped. Symbols
// are interned into the table.
Compound read_fact(std::string_view line, const CompoundType& type, SymbolTable& symbols,
                   const LineOrigin& origin = {});
