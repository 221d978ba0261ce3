#include "store/fact_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

constexpr int significant_digits = 11;

void write_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += ' ';
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

void write_character(std::string& out, char c) {
    if (c == '\n') {
        out += "'\\n'";
        return;
    }
    out += '\'';
    out += c == '\r' ? ' ' : c;
    out += '\'';
}

void write_integer(std::string& out, std::int16_t value) {
    std::array<char, 8> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void write_real(std::string& out, double value) {
    if (std::isnan(value) || value == 0) {
        out += '0';
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-1.E+309" : "1.E+309";
        return;
    }
    // Rounded up to 11 digits these would lie beyond the largest double and read back as
    // infinity; the largest 11-digit value below it is the nearest that stays finite.
    if (std::fabs(value) >= 1.79769313485e308) {
        out += value < 0 ? "-1.7976931348E+308" : "1.7976931348E+308";
        return;
    }
    // d.dddddddddde±x: the rounding to 11 digits is done here, carries into the exponent included.
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                std::chars_format::scientific, significant_digits - 1);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    std::size_t e_at = text.find('e');
    std::string_view exponent_text = text.substr(e_at + 1); // a sign, then two or more digits
    int exponent = 0;
    std::from_chars(exponent_text.data() + 1, exponent_text.data() + exponent_text.size(),
                    exponent);
    if (exponent_text.front() == '-')
        exponent = -exponent;
    std::string digits;
    digits += text[0];
    digits += text.substr(2, e_at - 2);
    digits.erase(digits.find_last_not_of('0') + 1);

    if (value < 0)
        out += '-';
    if (exponent >= -10 && exponent <= 8) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
            return;
        }
        auto units = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= units) {
            out += digits;
            out.append(units - digits.size(), '0');
            return;
        }
        out.append(digits, 0, units);
        out += '.';
        out.append(digits, units);
        return;
    }
    out += digits[0];
    out += '.';
    out.append(digits, 1);
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    int magnitude = std::abs(exponent);
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
}

void write_value(std::string& out, const Value& value, const TypeDesc& type) {
    switch (type.type) {
    case ArgType::Char:
        write_character(out, value.as_char());
        return;
    case ArgType::Int:
        write_integer(out, value.as_int());
        return;
    case ArgType::Real:
        write_real(out, value.as_real());
        return;
    case ArgType::String:
        write_quoted(out, value.as_string());
        return;
    case ArgType::Symbol:
        write_quoted(out, value.as_symbol().name());
        return;
    case ArgType::List: {
        out += '[';
        bool first = true;
        for (const Value& element : value.as_list()) {
            if (!first)
                out += ',';
            first = false;
            write_value(out, element, *type.element);
        }
        out += ']';
        return;
    }
    case ArgType::Compound:
        write_fact(out, value.as_compound(), *type.compound);
        return;
    }
}

} // namespace

std::string real_text(double value) {
    std::string text;
    write_real(text, value);
    return text;
}

void write_fact(std::string& out, const Compound& compound, const CompoundType& type) {
    const Alternative& alternative = type.alternatives.at(compound.alternative);
    if (compound.args.size() != alternative.args.size())
        throw std::logic_error("fact " + std::string(alternative.name) + " has " +
                               std::to_string(compound.args.size()) + " arguments");
    out += alternative.name;
    if (alternative.args.empty())
        return;
    out += '(';
    for (std::size_t i = 0; i < alternative.args.size(); ++i) {
        if (i > 0)
            out += ',';
        write_value(out, compound.args[i], *alternative.args[i]);
    }
    out += ')';
}

std::string fact_text(const Compound& compound, const CompoundType& type) {
    std::string text;
    write_fact(text, compound, type);
    return text;
}
