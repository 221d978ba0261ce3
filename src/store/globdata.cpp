/*
 * Describes the argument types of two fact-file sections as tables built at the first request and
 * kept from then on. Callers get references into them, and the descriptions point at one another,
 * so the objects must stay where they were built.
 */
#include "store/globdata.h"

namespace {

// Members hold the addresses of other members, so a copy of this struct would still point into the
// one it was copied from.
struct GlobdataSchema {
    // The order gives the numbers of FieldType: int 0, str 1, real 2.
    CompoundType field_types{"field_type", {{"int", {}}, {"str", {}}, {"real", {}}}};
    TypeDesc field_type{ArgType::Compound, nullptr, &field_types};

    CompoundType days{
        "day",
        {{"day",
          {&string_type(), &string_type(), &string_type(), &string_type(), &string_type()}}}};
    TypeDesc day{ArgType::Compound, nullptr, &days};
    TypeDesc day_list{ArgType::List, &day};

    CompoundType weeks{"week", {{"week", {&real_type(), &int_type(), &int_type(), &day_list}}}};
    TypeDesc week{ArgType::Compound, nullptr, &weeks};
    TypeDesc week_list{ArgType::List, &week};

    TypeDesc int_list{ArgType::List, &int_type()};

    CompoundType section{"globdata", {}};
    TypeDesc entry{ArgType::Compound, nullptr, &section};

    GlobdataSchema() {
        const TypeDesc* i = &int_type();
        const TypeDesc* s = &string_type();
        const TypeDesc* y = &symbol_type();
        // The position in this list is the FactKind number, so both must change together: screen
        // is 11 in each. The type is recursive, since the second argument of screen is an entry,
        // which leads back to this same section.
        section.alternatives = {
            {"globdata", {}},           {"int_value", {y, i}},
            {"str_value", {y, s}},      {"real_value", {y, &real_type()}},
            {"rundays", {&int_list}},   {"program", {&week_list}},
            {"value", {y, s}},          {"field", {y, &field_type, i, i, i}},
            {"txtfield", {i, i, i, s}}, {"windowsize", {i, i}},
            {"weekdisplay", {}},        {"screen", {y, &entry}},
            {"noinput", {y}},           {"helptext", {y, i, i, s, i, i, i, i, &real_type()}},
            {"helpcontext", {y}},       {"helpfile", {s}},
            {"diaryindex", {i}},
        };
    }
};

const GlobdataSchema& schema() {
    static const GlobdataSchema instance;
    return instance;
}

} // namespace

const CompoundType& globdata_section() {
    return schema().section;
}

const CompoundType& help_section() {
    static const CompoundType section{"helpdata", {{"h", {&string_type()}}}};
    return section;
}
