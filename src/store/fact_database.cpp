/*
 * Keeps settings, form values and run days as ordinary facts in one list per kind. The setters
 * intern the names, remove the facts that match and append a new one. The getters only look names
 * up in the symbol table, so a query adds no symbol, and a name the table lacks cannot occur in a
 * fact. The number parsers at the end accept a text only when the conversion has used it up to its
 * last character.
 */
#include "store/fact_database.h"
#include "store/setting_names.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

Fact make_fact(FactKind kind, ValueList args) {
    return Fact{kind_index(kind), std::move(args)};
}

void FactDatabase::add(Fact fact) {
    // at() throws for a kind index outside the array. The fact is moved from inside push_back,
    // after its alternative has picked the list.
    m_facts.at(fact.alternative).push_back(std::move(fact));
}

const Fact* FactDatabase::find_setting(FactKind kind, std::string_view key) const {
    auto symbol = m_symbols.find(key);
    if (!symbol)
        return nullptr;
    // Symbols are compared instead of texts. The kind must be one whose facts hold the key symbol
    // in args[0], as the int, str and real settings do.
    for (const Fact& fact : facts(kind))
        if (fact.args[0].as_symbol() == *symbol)
            return &fact;
    return nullptr;
}

void FactDatabase::replace_setting(FactKind kind, std::string_view key, Value value) {
    Symbol symbol = m_symbols.intern(key);
    // Duplicates of the key shrink to one fact here. That fact goes to the end of its kind, so a
    // changed setting is also saved after those left alone.
    remove_if(kind, [symbol](const Fact& fact) { return fact.args[0].as_symbol() == symbol; });
    add(make_fact(kind, {Value(symbol), std::move(value)}));
}

void FactDatabase::set_int(std::string_view key, int value) {
    using Limits = std::numeric_limits<std::int16_t>;
    // Clamped before the cast, which alone would wrap: 40000 is stored as 32767, not as -25536.
    auto narrow = static_cast<std::int16_t>(std::clamp<int>(value, Limits::min(), Limits::max()));
    replace_setting(FactKind::int_value, key, Value(narrow));
}

void FactDatabase::set_str(std::string_view key, std::string value) {
    replace_setting(FactKind::str_value, key, Value(std::move(value)));
}

void FactDatabase::set_real(std::string_view key, double value) {
    replace_setting(FactKind::real_value, key, Value(value));
}

// The defaults stand in only for a missing fact; a stored 0 comes back as 0. Use find_int where
// absent and 0 must be told apart.
int FactDatabase::get_int(std::string_view key) const {
    if (auto value = find_int(key))
        return *value;
    if (key == setting::no_weeks)
        return 12;
    if (key == setting::train_days)
        return 5;
    return 0;
}

std::optional<int> FactDatabase::find_int(std::string_view key) const {
    if (const Fact* fact = find_setting(FactKind::int_value, key))
        return fact->args[1].as_int();
    return std::nullopt;
}

std::optional<std::string> FactDatabase::find_str(std::string_view key) const {
    if (const Fact* fact = find_setting(FactKind::str_value, key))
        return fact->args[1].as_string();
    return std::nullopt;
}

std::optional<double> FactDatabase::find_real(std::string_view key) const {
    if (const Fact* fact = find_setting(FactKind::real_value, key))
        return fact->args[1].as_real();
    return std::nullopt;
}

namespace {

// Whether a screen fact holds the value of the form's field.
bool names_field(const Fact& screen_fact, Symbol form, Symbol field) {
    // The entry's alternative is tested before its args[0] is read as a symbol, because only a
    // value entry is known here to begin with the field's name.
    const Compound& entry = screen_fact.args[1].as_compound();
    return screen_fact.args[0].as_symbol() == form &&
           entry.alternative == kind_index(FactKind::value) && entry.args[0].as_symbol() == field;
}

} // namespace

// An empty result can mean that the field has no fact or that its stored text is empty.
std::string FactDatabase::get_field(std::string_view form, std::string_view field) const {
    auto form_symbol = m_symbols.find(form);
    auto field_symbol = m_symbols.find(field);
    if (!form_symbol || !field_symbol)
        return {};
    for (const Fact& fact : facts(FactKind::screen))
        if (names_field(fact, *form_symbol, *field_symbol))
            return fact.args[1].as_compound().args[1].as_string();
    return {};
}

void FactDatabase::set_field(std::string_view form, std::string_view field, std::string text) {
    Symbol form_symbol = m_symbols.intern(form);
    Symbol field_symbol = m_symbols.intern(field);
    remove_if(FactKind::screen,
              [&](const Fact& fact) { return names_field(fact, form_symbol, field_symbol); });
    Fact entry = make_fact(FactKind::value, {Value(field_symbol), Value(std::move(text))});
    add(make_fact(FactKind::screen, {Value(form_symbol), Value(std::move(entry))}));
}

// No rundays fact gives absent, while a stored empty list gives an empty vector; callers can tell
// the two apart.
std::optional<std::vector<int>> FactDatabase::find_run_days() const {
    const auto& list = facts(FactKind::rundays);
    if (list.empty())
        return std::nullopt;
    std::vector<int> days;
    for (const Value& day : list.front().args[0].as_list())
        days.push_back(day.as_int());
    return days;
}

void FactDatabase::set_run_days(const std::vector<int>& days) {
    ValueList list;
    list.reserve(days.size());
    for (int day : days)
        list.emplace_back(static_cast<std::int16_t>(day));
    remove_all(FactKind::rundays);
    add(make_fact(FactKind::rundays, {Value(std::move(list))}));
}

std::string_view without_blanks_around(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // For "  12 " the first kept position is 2 and the last is 3, so two characters remain. Only
    // spaces are stripped: a tab stays and makes the number parsers refuse the text.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<double> field_real(std::string_view text) {
    text = without_blanks_around(text);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character that does not fit, so the end must
    // be checked too: "5.2km" stops at the k and is absent. It also reads "inf" and "nan", which
    // isfinite turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> field_int(std::string_view text) {
    if (text.empty())
        return 0;
    // Blanks alone are not the empty text: they hold no integer.
    text = without_blanks_around(text);
    if (text.empty())
        return std::nullopt;
    long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+')
        return std::nullopt;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    // The planner's integers are 16-bit, as its facts are; a larger number in a text (only a file
    // edited by hand has one, form fields are too narrow) is no integer it can work with.
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::uint64_t> whole_number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // For an unsigned type from_chars takes no minus sign, and blanks are not stripped here, so
    // "-1" and " 7" are both absent.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
