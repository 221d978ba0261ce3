/*
 * Turns the stored facts of a form into the structure the editor works on, and answers questions
 * about its fields. load_working_definition copies one form's layout facts into the working set,
 * and working_definition then reads that set into a FormDefinition, so the load has to come first.
 * Field texts are not part of the copy: field_validity looks them up in the screen facts at the
 * moment it is asked.
 */
#include "forms/form_definition.h"

#include <algorithm>
#include <optional>

#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

constexpr FactKind layout_kinds[] = {FactKind::field, FactKind::txtfield, FactKind::windowsize};

// Tells layout entries from the other screen entries, such as value, which stay under the form and
// are not copied.
bool is_layout(const Compound& entry) {
    for (const FactKind kind : layout_kinds)
        if (entry.alternative == kind_index(kind))
            return true;
    return false;
}

// The stored text of the field, absent when the field has never had one.
const std::string* stored_text(const FactDatabase& db, std::string_view form,
                               std::string_view field) {
    const auto form_symbol = db.symbols().find(form);
    const auto field_symbol = db.symbols().find(field);
    // A name without a symbol cannot occur in a fact, so the search can end here; after this,
    // symbols are compared instead of strings.
    if (!form_symbol || !field_symbol)
        return nullptr;
    for (const Fact& fact : db.facts(FactKind::screen)) {
        // The entry's kind is tested before its arguments are read as a field name and a text,
        // since other kinds hold other types there: a txtfield starts with a row number. The
        // returned pointer leads into the database, so use it before the facts change.
        const Compound& entry = fact.args.at(1).as_compound();
        if (fact.args.at(0).as_symbol() == *form_symbol &&
            entry.alternative == kind_index(FactKind::value) &&
            entry.args.at(0).as_symbol() == *field_symbol)
            return &entry.args.at(1).as_string();
    }
    return nullptr;
}

} // namespace

void load_working_definition(FactDatabase& db, std::string_view form) {
    for (const FactKind kind : layout_kinds)
        db.remove_all(kind);
    // The entries are gathered first and added after the loop, so the database is not changed
    // while its facts are being walked. An unknown form leaves the working set empty but still
    // becomes the current name.
    std::vector<Fact> layout;
    if (const auto form_symbol = db.symbols().find(form)) {
        for (const Fact& fact : db.facts(FactKind::screen)) {
            const Compound& entry = fact.args.at(1).as_compound();
            if (fact.args.at(0).as_symbol() == *form_symbol && is_layout(entry))
                layout.push_back(entry);
        }
    }
    for (Fact& fact : layout)
        db.add(std::move(fact));
    db.set_str(setting::form_name, std::string(form));
}

FormDefinition working_definition(const FactDatabase& db) {
    FormDefinition definition;
    definition.form = db.find_str(setting::form_name).value_or("");
    for (const Fact& fact : db.facts(FactKind::field)) {
        const ValueList& a = fact.args;
        // The number of the stored type alternative is cast straight to FieldType, so both must be
        // numbered in the same order. A negative length becomes 0, which later range calculations
        // rely on.
        definition.fields.push_back(
            {a.at(0).as_symbol().name(), static_cast<FieldType>(a.at(1).as_compound().alternative),
             a.at(2).as_int(), a.at(3).as_int(), std::max(0, static_cast<int>(a.at(4).as_int()))});
    }
    for (const Fact& fact : db.facts(FactKind::txtfield)) {
        const ValueList& a = fact.args;
        definition.texts.push_back({a.at(0).as_int(), a.at(1).as_int(),
                                    std::max(0, static_cast<int>(a.at(2).as_int())),
                                    a.at(3).as_string()});
    }
    // Only the first windowsize fact counts; without one, the size keeps its default.
    if (const auto& sizes = db.facts(FactKind::windowsize); !sizes.empty())
        definition.size = {std::max(0, static_cast<int>(sizes.front().args.at(0).as_int())),
                           std::max(0, static_cast<int>(sizes.front().args.at(1).as_int()))};
    return definition;
}

std::string_view field_type_name(FieldType type) {
    switch (type) {
    case FieldType::int_field:
        return "integer";
    case FieldType::real_field:
        return "real";
    case FieldType::str_field:
        break;
    }
    return "string";
}

Editable field_editable(const FactDatabase& db, std::string_view field) {
    const auto symbol = db.symbols().find(field);
    if (!symbol)
        return Editable::yes;
    // A noinput fact names no form, so it locks a field of that name in whichever form is being
    // edited.
    for (const Fact& fact : db.facts(FactKind::noinput))
        if (fact.args.at(0).as_symbol() == *symbol)
            return Editable::no;
    return Editable::yes;
}

Validity text_validity(FieldType type, std::string_view text) {
    switch (type) {
    case FieldType::int_field:
        return field_int(text) ? Validity::valid : Validity::invalid;
    case FieldType::real_field:
        return field_real(text) ? Validity::valid : Validity::invalid;
    case FieldType::str_field:
        break;
    }
    return Validity::valid;
}

Validity field_validity(const FactDatabase& db, std::string_view form, const FormField& field) {
    const std::string* text = stored_text(db, form, field.name);
    // The pointer keeps "never stored" apart from "stored but empty": a real field passes in the
    // first case and fails in the second.
    return text ? text_validity(field.type, *text) : Validity::valid;
}
