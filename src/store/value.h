#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "store/symbol_table.h"

struct Value;
using ValueList = std::vector<Value>;

// One alternative of a compound type with its arguments. A fact is a compound whose
// alternatives are the fact kinds of its section.
struct Compound {
    int alternative = 0; // index into the alternatives of the compound's type
    ValueList args;
    bool operator==(const Compound&) const = default;
};

// A value of one of the argument types of the fact-file syntax.
struct Value {
    using Data = std::variant<char, std::int16_t, double, std::string, Symbol, ValueList, Compound>;
    Data data;

    Value() = default;
    Value(char c) : data(c) {}
    Value(std::int16_t i) : data(i) {}
    Value(double r) : data(r) {}
    Value(std::string s) : data(std::move(s)) {}
    Value(Symbol s) : data(s) {}
    Value(ValueList l) : data(std::move(l)) {}
    Value(Compound c) : data(std::move(c)) {}

    char as_char() const { return std::get<char>(data); }
    std::int16_t as_int() const { return std::get<std::int16_t>(data); }
    double as_real() const { return std::get<double>(data); }
    const std::string& as_string() const { return std::get<std::string>(data); }
    Symbol as_symbol() const { return std::get<Symbol>(data); }
    const ValueList& as_list() const { return std::get<ValueList>(data); }
    ValueList& as_list() { return std::get<ValueList>(data); }
    const Compound& as_compound() const { return std::get<Compound>(data); }
    Compound& as_compound() { return std::get<Compound>(data); }

    bool operator==(const Value&) const = default;
};

using Fact = Compound;
