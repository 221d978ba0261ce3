#include "store/fact_reader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "store/fatal_error.h"

namespace {

// Short text of a syntax error number, for the error report.
std::string_view fact_error_text(int number) {
    switch (number) {
    case fact_error::integer_expected:
        return "integer expected or out of range";
    case fact_error::real_expected:
        return "real expected";
    case fact_error::string_expected:
        return "string expected";
    case fact_error::bad_character:
        return "malformed character literal";
    case fact_error::list_expected:
        return "\"[\" expected";
    case fact_error::list_separator_expected:
        return "\",\" or \"]\" expected";
    case fact_error::unknown_name:
        return "unknown name";
    case fact_error::open_paren_expected:
        return "\"(\" expected";
    case fact_error::argument_separator_expected:
        return "\",\" or \")\" expected";
    default:
        return "syntax error";
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads one line. m_pos never passes m_line.size(); every access is checked against it.
class LineParser {
  public:
    LineParser(std::string_view line, SymbolTable& symbols, const LineOrigin& origin)
        : m_line(line), m_symbols(symbols), m_origin(origin) {}

    Compound compound(const CompoundType& type) {
        Nesting nesting(*this);
        std::size_t start = m_pos;
        std::size_t end =
            find_first(m_pos, [](char c) { return c == '(' || c == ')' || c == ',' || c == ']'; });
        auto alternative = type.find(m_line.substr(start, end - start));
        if (!alternative)
            fail(fact_error::unknown_name, start);
        m_pos = end;
        Compound result{*alternative, {}};
        const auto& arg_types = type.alternatives[*alternative].args;
        if (arg_types.empty())
            return result;
        if (!next_is('('))
            fail(fact_error::open_paren_expected, m_pos);
        ++m_pos;
        result.args.reserve(arg_types.size());
        for (std::size_t i = 0; i < arg_types.size(); ++i) {
            result.args.push_back(value(*arg_types[i]));
            bool last = i + 1 == arg_types.size();
            if (last && closer_implied())
                break;
            if (!next_is(last ? ')' : ','))
                fail(fact_error::argument_separator_expected, m_pos);
            ++m_pos;
        }
        return result;
    }

  private:
    // Counts the depth of compounds and lists being read, so that hostile nesting ends in an
    // error instead of exhausting the stack.
    class Nesting {
      public:
        explicit Nesting(LineParser& parser) : m_parser(parser) {
            if (++m_parser.m_depth > max_fact_nesting)
                m_parser.fail(fact_error::unknown_name, m_parser.m_pos,
                              "compound nested too deeply");
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

      private:
        LineParser& m_parser;
    };

    Value value(const TypeDesc& type) {
        switch (type.type) {
        case ArgType::Char:
            return Value(character());
        case ArgType::Int:
            return Value(integer());
        case ArgType::Real:
            return Value(real());
        case ArgType::String:
            return Value(string());
        case ArgType::Symbol:
            return Value(m_symbols.intern(string()));
        case ArgType::List:
            return Value(list(*type.element));
        case ArgType::Compound:
            return Value(compound(*type.compound));
        }
        fail(fact_error::unknown_name, m_pos); // an ArgType this reader does not know
    }

    char character() {
        std::string_view rest = m_line.substr(m_pos);
        if (rest.size() >= 3 && rest[0] == '\'' && rest[2] == '\'') {
            m_pos += 3;
            return rest[1];
        }
        if (rest.substr(0, 4) == "'\\n'") {
            m_pos += 4;
            return '\n';
        }
        fail(fact_error::bad_character, m_pos);
    }

    std::int16_t integer() {
        skip_blanks();
        std::size_t start = m_pos;
        bool negative = next_is('-');
        if (negative)
            ++m_pos;
        if (!next_is_digit())
            fail(fact_error::integer_expected, m_pos);
        // Beyond this the value is out of range anyway; stop growing it but read every digit.
        constexpr long cap = 100000;
        long magnitude = 0;
        for (; next_is_digit(); ++m_pos)
            if (magnitude < cap)
                magnitude = magnitude * 10 + (m_line[m_pos] - '0');
        long value = negative ? -magnitude : magnitude;
        if (value < std::numeric_limits<std::int16_t>::min() ||
            value > std::numeric_limits<std::int16_t>::max())
            fail(fact_error::integer_expected, start);
        return static_cast<std::int16_t>(value);
    }

    double real() {
        skip_blanks();
        std::size_t start = m_pos;
        if (next_is('-'))
            ++m_pos;
        std::size_t digits = skip_digits();
        if (next_is('.')) {
            ++m_pos;
            digits += skip_digits();
        }
        if (digits == 0)
            fail(fact_error::real_expected, m_pos);
        std::size_t mantissa_end = m_pos;
        if (next_is('e') || next_is('E')) {
            // The exponent belongs to the number only when it has digits.
            ++m_pos;
            if (next_is('+') || next_is('-'))
                ++m_pos;
            if (skip_digits() == 0)
                m_pos = mantissa_end;
        }
        const char* first = m_line.data() + start;
        const char* last = m_line.data() + m_pos;
        double result = 0;
        auto [end, error] = std::from_chars(first, last, result);
        if (error == std::errc::result_out_of_range)
            return out_of_range_real(m_line.substr(start, m_pos - start));
        if (error != std::errc() || end != last)
            fail(fact_error::real_expected, start);
        return result;
    }

    // A number beyond the range of doubles reads as infinity (that is also how infinity is
    // written); one too close to zero reads as zero.
    static double out_of_range_real(std::string_view text) {
        bool negative = !text.empty() && text.front() == '-';
        std::size_t exponent_at = text.find_first_of("eE");
        std::string_view mantissa = text.substr(0, exponent_at);
        long scale = 0; // decimal exponent of the mantissa's first significant digit
        std::size_t point = mantissa.find('.');
        std::size_t first_significant = mantissa.find_first_of("123456789");
        if (first_significant != std::string_view::npos) {
            std::size_t units = point == std::string_view::npos ? mantissa.size() : point;
            scale = first_significant < units ? static_cast<long>(units - first_significant) - 1
                                              : -static_cast<long>(first_significant - units);
        }
        long exponent = 0;
        if (exponent_at != std::string_view::npos) {
            std::string_view digits = text.substr(exponent_at + 1);
            bool exponent_negative = !digits.empty() && digits.front() == '-';
            if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
                digits.remove_prefix(1);
            constexpr long cap = 100000;
            for (char c : digits)
                if (exponent < cap)
                    exponent = exponent * 10 + (c - '0');
            if (exponent_negative)
                exponent = -exponent;
        }
        bool overflow = first_significant != std::string_view::npos && scale + exponent > 0;
        double magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }

    std::string string() {
        if (!next_is('"'))
            fail(fact_error::string_expected, m_pos);
        ++m_pos;
        std::string text;
        while (m_pos < m_line.size()) {
            std::size_t stop = find_first(m_pos, [](char c) { return c == '\\' || c == '"'; });
            text.append(m_line.substr(m_pos, stop - m_pos));
            m_pos = stop;
            if (m_pos == m_line.size())
                break;
            ++m_pos;
            if (m_line[stop] == '"')
                return text;
            if (next_is('n')) {
                text += '\n';
                ++m_pos;
            } else if (next_is('\\') || next_is('"')) {
                text += m_line[m_pos];
                ++m_pos;
            } else {
                text += '\\';
            }
        }
        // No closing quote: the text runs to the end of the line.
        m_string_ran_to_end = true;
        return text;
    }

    ValueList list(const TypeDesc& element) {
        Nesting nesting(*this);
        if (!next_is('['))
            fail(fact_error::list_expected, m_pos);
        ++m_pos;
        ValueList elements;
        if (next_is(']')) {
            ++m_pos;
            return elements;
        }
        for (;;) {
            elements.push_back(value(element));
            if (closer_implied())
                return elements;
            if (next_is(']')) {
                ++m_pos;
                return elements;
            }
            if (!next_is(','))
                fail(fact_error::list_separator_expected, m_pos);
            ++m_pos;
        }
    }

    // A string missing its closing quote has swallowed the rest of the line, the ")" and "]" that
    // would close it included; those count as present so that the fact is still taken.
    bool closer_implied() const { return m_string_ran_to_end && m_pos == m_line.size(); }

    // Position of the first character from `from` on that matches, or the end of the line.
    // (string_view::find_first_of would search the set once per character.)
    template <class Match> std::size_t find_first(std::size_t from, Match match) const {
        const char* first = m_line.data() + from;
        const char* last = m_line.data() + m_line.size();
        return static_cast<std::size_t>(std::find_if(first, last, match) - m_line.data());
    }

    bool next_is(char c) const { return m_pos < m_line.size() && m_line[m_pos] == c; }
    bool next_is_digit() const { return m_pos < m_line.size() && is_digit(m_line[m_pos]); }

    void skip_blanks() {
        while (next_is(' '))
            ++m_pos;
    }

    std::size_t skip_digits() {
        std::size_t start = m_pos;
        while (next_is_digit())
            ++m_pos;
        return m_pos - start;
    }

    [[noreturn]] void fail(int number, std::size_t position, std::string_view text = {}) const {
        if (text.empty())
            text = fact_error_text(number);
        auto column =
            static_cast<int>(std::min<std::size_t>(position + 1, std::numeric_limits<int>::max()));
        throw FatalError(number, std::string(text), std::string(m_origin.file_name), m_origin.line,
                         column);
    }

    std::string_view m_line;
    std::size_t m_pos = 0;
    int m_depth = 0;
    bool m_string_ran_to_end = false;
    SymbolTable& m_symbols;
    const LineOrigin& m_origin;
};

} // namespace

Compound read_fact(std::string_view line, const CompoundType& type, SymbolTable& symbols,
                   const LineOrigin& origin) {
    return LineParser(line, symbols, origin).compound(type);
}
