#include "store/fact_schema.h"

std::optional<int> CompoundType::find(std::string_view alternative_name) const {
    for (std::size_t i = 0; i < alternatives.size(); ++i)
        if (alternatives[i].name == alternative_name)
            return static_cast<int>(i);
    return std::nullopt;
}

const TypeDesc& char_type() {
    static const TypeDesc type{ArgType::Char};
    return type;
}
const TypeDesc& int_type() {
    static const TypeDesc type{ArgType::Int};
    return type;
}
const TypeDesc& real_type() {
    static const TypeDesc type{ArgType::Real};
    return type;
}
const TypeDesc& string_type() {
    static const TypeDesc type{ArgType::String};
    return type;
}
const TypeDesc& symbol_type() {
    static const TypeDesc type{ArgType::Symbol};
    return type;
}
