#include "store/fact_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "store/fact_database.h"
#include "store/fact_reader.h"
#include "store/globdata.h"

namespace {

TEST(FactWriterTest, RealTexts) {
    struct Case {
        double value;
        const char* text;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {5, "5"},
        {2.5, "2.5"},
        {0.25, "0.25"},
        {727000, "727000"},
        {10000000000, "1.E+10"},
        {0.000000000015, "1.5E-11"},
        {0, "0"},
        {-0.0, "0"},
        {-2.5, "-2.5"},
        {123456789, "123456789"},
        {1234567890, "1.23456789E+09"},
        {0.0000000001, "0.0000000001"},
        {0.00000000001, "1.E-11"},
        {1.0 / 3, "0.33333333333"},
        {2.0 / 3, "0.66666666667"},
        {-1234.5678901234, "-1234.5678901"},
        {999999999.99, "999999999.99"},
        {999999999.999, "1.E+09"},
        {99999999999.5, "1.E+11"},
        {9.999999999951, "10"},
        {1e100, "1.E+100"},
        {-3.25e-200, "-3.25E-200"},
        {5e-324, "4.9406564584E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348E+308"},
        {-1.79769313485e308, "-1.7976931348E+308"},
        {1.79769313484e308, "1.7976931348E+308"},
        {infinity, "1.E+309"},
        {-infinity, "-1.E+309"},
        {std::nan(""), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(real_text(c.value), c.text) << c.value;
}

TEST(FactWriterTest, RealsRoundTripToTheirElevenDigits) {
    const double values[] = {5,
                             2.5,
                             0.25,
                             727000,
                             1e10,
                             1.5e-11,
                             1.0 / 3,
                             -2.0 / 3,
                             6.02214076e23,
                             1.602e-19,
                             -0.1,
                             4.35,
                             1e-10,
                             1e9,
                             123456.789012,
                             3.9999999999,
                             1.7e308,
                             5e-324,
                             std::numeric_limits<double>::infinity()};
    for (double value : values) {
        FactDatabase db;
        db.set_real("x", value);
        std::string line = fact_text(db.facts(FactKind::real_value).front(), globdata_section());
        Fact back = read_fact(line, globdata_section(), db.symbols());
        double read = back.args[1].as_real();
        EXPECT_EQ(real_text(read), real_text(value)) << line;
        if (std::isfinite(value))
            EXPECT_NEAR(read, value, std::fabs(value) * 1e-10) << line;
        else
            EXPECT_EQ(read, value) << line;
    }
}

TEST(FactWriterTest, TrickyStringsStayOnOneLineAndReadBack) {
    const std::string texts[] = {
        "",
        "plain text",
        "say \"hi\"",
        "C:\\path\\file",
        "two\nlines\n",
        "\\n is not a line feed",
        "ends in a backslash\\",
        "\\\"",
        "\"",
        "\xe9t\xe9 \xff bytes",
        std::string("nul\0inside", 10),
        "(),[]'|_",
    };
    for (const std::string& text : texts) {
        FactDatabase db;
        db.set_str("k", text);
        db.set_field(text, text, text);
        for (FactKind kind : {FactKind::str_value, FactKind::screen}) {
            const Fact& fact = db.facts(kind).front();
            std::string line = fact_text(fact, globdata_section());
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            EXPECT_EQ(read_fact(line, globdata_section(), db.symbols()), fact) << line;
        }
    }
}

TEST(FactWriterTest, CarriageReturnInDataIsWrittenAsABlank) {
    FactDatabase db;
    db.set_str("a\rb", "line\r\nend");
    EXPECT_EQ(fact_text(db.facts(FactKind::str_value).front(), globdata_section()),
              R"(str_value("a b","line \nend"))");
}

TEST(FactWriterTest, EveryArgumentType) {
    TypeDesc char_list{ArgType::List, &char_type()};
    CompoundType chars{"chars", {{"c", {&char_list}}}};
    Compound c{0,
               {Value(ValueList{Value('a'), Value('\''), Value('\\'), Value('\n'), Value('\r'),
                                Value('"')})}};
    std::string line = fact_text(c, chars);
    EXPECT_EQ(line, R"(c(['a',''','\','\n',' ','"']))");
    SymbolTable symbols;
    Compound back = read_fact(line, chars, symbols);
    c.args[0].as_list()[4] = Value(' ');
    EXPECT_EQ(back, c);

    FactDatabase db;
    Symbol input = db.symbol("input");
    Fact field = make_fact(
        FactKind::field,
        {Value(db.symbol("Sex")), Value(Compound{static_cast<int>(FieldType::str_field), {}}),
         Value(std::int16_t{4}), Value(std::int16_t{-32768}), Value(std::int16_t{32767})});
    Fact screen = make_fact(FactKind::screen, {Value(input), Value(field)});
    EXPECT_EQ(fact_text(screen, globdata_section()),
              R"(screen("input",field("Sex",str,4,-32768,32767)))");

    Compound day{0,
                 {Value(std::string("Run")), Value(std::string("10")), Value(std::string("5:00")),
                  Value(std::string("50:00")), Value(std::string("easy"))}};
    Compound week{0,
                  {Value(727000.0), Value(std::int16_t{3}), Value(std::int16_t{50}),
                   Value(ValueList{Value(day)})}};
    Fact program = make_fact(FactKind::program, {Value(ValueList{Value(week)})});
    EXPECT_EQ(fact_text(program, globdata_section()),
              R"(program([week(727000,3,50,[day("Run","10","5:00","50:00","easy")])]))");
    EXPECT_EQ(fact_text(make_fact(FactKind::rundays, {Value(ValueList{})}), globdata_section()),
              "rundays([])");
    EXPECT_EQ(fact_text(make_fact(FactKind::weekdisplay, {}), globdata_section()), "weekdisplay");
}

} // namespace
