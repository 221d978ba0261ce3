#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The shape of fact-file data: every argument position has one of these types.
enum class ArgType { Char, Int, Real, String, Symbol, List, Compound };

struct CompoundType;

struct TypeDesc {
    ArgType type;
    const TypeDesc* element = nullptr;      // for List: the element type
    const CompoundType* compound = nullptr; // for Compound: its alternatives
};

struct Alternative {
    std::string_view name;
    std::vector<const TypeDesc*> args; // empty: written as the bare name
};

// A closed set of named alternatives. A section is the compound type of its fact kinds,
// in declaration order.
struct CompoundType {
    std::string_view name;
    std::vector<Alternative> alternatives;

    // Index of the alternative with exactly this name, case included.
    std::optional<int> find(std::string_view alternative_name) const;
};

// The leaf types, shared by every schema.
const TypeDesc& char_type();
const TypeDesc& int_type();
const TypeDesc& real_type();
const TypeDesc& string_type();
const TypeDesc& symbol_type();
