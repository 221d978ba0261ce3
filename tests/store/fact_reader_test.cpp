/*
 * Checks how one line of text becomes a Fact. read_fact follows the description of a section: it
 * looks up the name, reads the arguments by their declared types, goes into nested facts and
 * lists, and interns keys in the SymbolTable it is given. A line that does not fit ends in a
 * FatalError carrying a number and a column counted from 1. Most cases use the globdata section
 * through read_globdata; character arguments need a small section of their own.
 */
#include "store/fact_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "store/fatal_error.h"
#include "store/globdata.h"
#include "support/error_of.h"

namespace {

Fact read_globdata(std::string_view line, SymbolTable& symbols) {
    return read_fact(line, globdata_section(), symbols, LineOrigin{"test.def", 4});
}

// A section with the one argument type that globdata does not use.
struct CharSection {
    TypeDesc char_list{ArgType::List, &char_type()};
    CompoundType section{"chars", {{"c", {&char_type()}}, {"cs", {&char_list}}}};
};

TEST(FactReaderTest, SyntaxErrorsCarryNumberFileLineAndColumn) {
    struct Case {
        std::string line;
        int number;
        int column;
    };
    // The number tells what was expected and the column where reading stopped. In int_value("a",-)
    // the sign is accepted and the digit is missing after it, hence 16 and not 15. When the text
    // runs out, the column is one past its end: rundays([1,2 has 12 characters and fails at 13.
    // Blanks are tolerated in few places: one before a name, after a name or after a number is an
    // error.
    const Case cases[] = {
        {R"(int_value("a",x))", 1401, 15},
        {R"(int_value("a",727000))", 1401, 15},
        {R"(int_value("a",32768))", 1401, 15},
        {R"(int_value("a",-32769))", 1401, 15},
        {R"(int_value("a",+5))", 1401, 15},
        {R"(int_value("a",_))", 1401, 15},
        {R"(int_value("a",-))", 1401, 16},
        {R"(real_value("a",+5))", 1402, 16},
        {R"(real_value("a",.))", 1402, 17},
        {R"(real_value("a",e5))", 1402, 16},
        {R"(str_value("a", "b"))", 1403, 15},
        {R"(str_value(a,"b"))", 1403, 11},
        {R"(str_value("a",_))", 1403, 15},
        {"rundays(1)", 1405, 9},
        {"rundays([1;2])", 1406, 11},
        {"rundays([1,2", 1406, 13},
        {"rundays([1,2|_])", 1406, 13},
        {"", 1407, 1},
        {"nonsense(1)", 1407, 1},
        {R"( int_value("a",1))", 1407, 1},
        {R"(int_value ("a",1))", 1407, 1},
        {"weekdisplay ", 1407, 1},
        {"Diaryindex(1)", 1407, 1},
        {R"(screen("f",bogus("x")))", 1407, 12},
        {R"(screen("f",field("F",float,1,2,3)))", 1407, 22},
        {"diaryindex", 1408, 11},
        {"diaryindex,3", 1408, 11},
        {R"(screen("f",value))", 1408, 17},
        {R"(int_value("a";3))", 1409, 14},
        {R"(int_value("a",3)", 1409, 16},
        {R"(int_value("a",3,4))", 1409, 16},
        {"windowsize(20 ,76)", 1409, 14},
        {"rundays([1,2]", 1409, 14},
    };
    for (const Case& c : cases) {
        SymbolTable symbols;
        FatalError error = error_of([&] { read_globdata(c.line, symbols); });
        EXPECT_EQ(error.number(), c.number) << c.line;
        EXPECT_EQ(error.column(), c.column) << c.line;
        EXPECT_EQ(error.line(), 4) << c.line;
        EXPECT_EQ(error.file(), "test.def") << c.line;
    }
}

TEST(FactReaderTest, MalformedCharacterLiterals) {
    CharSection chars;
    for (std::string line : {"c()", "c('')", "c('ab')", "c('a", "c('\\x')", "c(a)", "c('\\n)"}) {
        SymbolTable symbols;
        FatalError error = error_of([&] { read_fact(line, chars.section, symbols); });
        EXPECT_EQ(error.number(), 1404) << line;
        // Wherever the literal goes wrong, the column is that of its start, right after c(.
        EXPECT_EQ(error.column(), 3) << line;
    }
}

TEST(FactReaderTest, CharacterLiterals) {
    CharSection chars;
    SymbolTable symbols;
    struct Case {
        std::string line;
        char expected;
    };
    // A lone quote or backslash stands for itself between quotes, and \n is the one escape shown.
    // The zero byte needs the explicit length 6, since a string built from the literal alone would
    // end at it.
    const Case cases[] = {{"c('a')", 'a'},    {"c(''')", '\''}, {"c('\\')", '\\'},
                          {"c('\\n')", '\n'}, {"c(' ')", ' '},  {std::string("c('\0')", 6), '\0'}};
    for (const Case& c : cases)
        EXPECT_EQ(read_fact(c.line, chars.section, symbols).args[0].as_char(), c.expected)
            << c.line;
    // The hard case for finding where a literal ends: '\' is a complete backslash and does not
    // escape the quote after it, ''' is a quote, and the comma in ',' does not separate elements.
    Fact list = read_fact(R"(cs(['\',''','\n',',']))", chars.section, symbols);
    EXPECT_EQ(list.args[0], Value(ValueList{Value('\\'), Value('\''), Value('\n'), Value(',')}));
}

TEST(FactReaderTest, ArgumentlessKindsStopAtTheirName) {
    SymbolTable symbols;
    // Once the name has ended at a bracket or at the end of the line, the rest is not looked at. A
    // blank does not end it: "weekdisplay " is error 1407 above.
    for (const char* line :
         {"weekdisplay", "weekdisplay()", "weekdisplay(anything", "weekdisplay)"})
        EXPECT_EQ(read_globdata(line, symbols).alternative, kind_index(FactKind::weekdisplay))
            << line;
}

TEST(FactReaderTest, NumbersTakeLeadingBlanksOnly) {
    SymbolTable symbols;
    EXPECT_EQ(read_globdata("diaryindex( 5)", symbols).args[0].as_int(), 5);
    EXPECT_EQ(read_globdata("diaryindex(   -32768)", symbols).args[0].as_int(), -32768);
    // Leading zeros do not make the number octal.
    EXPECT_EQ(read_globdata("diaryindex(007)", symbols).args[0].as_int(), 7);
    EXPECT_EQ(read_globdata("windowsize(20, 76)", symbols).args[1].as_int(), 76);
}

TEST(FactReaderTest, RealForms) {
    struct Case {
        std::string text;
        double expected;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // Too large a number becomes infinity with its sign, and one too small becomes 0: 0.0001e-330
    // is 1e-334, below the smallest double. 0e999 must stay 0 in spite of its exponent. 727000 is
    // fine here, though as an integer argument it is refused.
    const Case cases[] = {
        {"5", 5},
        {"727000", 727000},
        {"2.5", 2.5},
        {" -0.25", -0.25},
        {"1.E+10", 1e10},
        {"1.5E-11", 1.5e-11},
        {"5.", 5},
        {".5", 0.5},
        {"2.5e3", 2500},
        {"2.5e+3", 2500},
        {"1e400", infinity},
        {"-1.E+309", -infinity},
        {"1e-400", 0},
        {"0.0001e-330", 0},
        {"0e999", 0},
        {"12345678901234567890", 1.2345678901234567e19},
    };
    for (const Case& c : cases) {
        SymbolTable symbols;
        Fact fact = read_globdata(R"(real_value("x",)" + c.text + ")", symbols);
        EXPECT_EQ(fact.args[1].as_real(), c.expected) << c.text;
    }
}

TEST(FactReaderTest, ExponentWithoutDigitsIsNotPartOfTheNumber) {
    SymbolTable symbols;
    FatalError error = error_of([&] { read_globdata(R"(real_value("x",1e+))", symbols); });
    // The number ends after the 1 at column 16, so the e at 17 is found where a comma or closing
    // bracket should be.
    EXPECT_EQ(error.number(), 1409);
    EXPECT_EQ(error.column(), 17);
}

TEST(FactReaderTest, StringEscapes) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // An unknown escape keeps its backslash, so \q stays two characters. Escapes are taken in
    // pairs from the left: two backslashes and an n give a backslash and an n, not a line feed.
    // The zero byte again needs explicit lengths.
    const Case cases[] = {
        {R"("plain")", "plain"},
        {R"("a\"b")", "a\"b"},
        {R"("two\\one")", "two\\one"},
        {R"("line\nfeed")", "line\nfeed"},
        {R"("keep\q")", "keep\\q"},
        {R"("\\n")", "\\n"},
        {R"("")", ""},
        {std::string("\"nul\0byte\"", 10), std::string("nul\0byte", 8)},
    };
    for (const Case& c : cases) {
        SymbolTable symbols;
        Fact fact = read_globdata("helpfile(" + c.text + ")", symbols);
        EXPECT_EQ(fact.args[0].as_string(), c.expected) << c.text;
    }
}

TEST(FactReaderTest, StringWithoutClosingQuoteRunsToTheEndOfTheLine) {
    struct Case {
        std::string line;
        std::string text;
    };
    // The string swallows what would have closed the fact; the fact is still taken.
    const Case cases[] = {
        {R"x(helpfile("zarnik.hlp))x", "zarnik.hlp)"},
        {R"x(helpfile("ends in backslash\))x", "ends in backslash\\)"},
        {"helpfile(\"end\\", "end\\"},
        {R"x(screen("f",value("F","a\"b)))x", "a\"b))"},
        {R"(helpfile(")", ""},
    };
    for (const Case& c : cases) {
        SymbolTable symbols;
        Fact fact = read_globdata(c.line, symbols);
        // In the screen case the open string belongs to the nested fact, so the text is looked up
        // one level deeper.
        const Fact& inner =
            fact.alternative == kind_index(FactKind::screen) ? fact.args[1].as_compound() : fact;
        EXPECT_EQ(inner.args.back().as_string(), c.text) << c.line;
    }

    // Arguments still owed after it are not supplied.
    SymbolTable symbols;
    FatalError error = error_of([&] { read_globdata(R"(str_value("key)", symbols); });
    // str_value takes two arguments and the open string used up the line as the first. The missing
    // comma is reported one past the 14 characters.
    EXPECT_EQ(error.number(), 1409);
    EXPECT_EQ(error.column(), 15);
}

TEST(FactReaderTest, SymbolsAreInterned) {
    SymbolTable symbols;
    Fact first = read_globdata(R"(int_value("age",30))", symbols);
    Fact second = read_globdata(R"(str_value("a\ge","x"))", symbols);
    EXPECT_EQ(first.args[0].as_symbol(), symbols.intern("age"));
    // Keys follow the escape rules of strings, so the unknown \g keeps its backslash.
    EXPECT_EQ(second.args[0].as_symbol().name(), "a\\ge");
    // Two keys make two symbols: the value "x" is plain text and is not interned, and the intern
    // call above found age already there.
    EXPECT_EQ(symbols.size(), 2u);
}

TEST(FactReaderTest, NestedFactsAndRecords) {
    SymbolTable symbols;
    // Text after the bracket that closes the fact is ignored.
    Fact screen = read_globdata(R"(screen("diaryin",value("D_dist","12")) trailing text)", symbols);
    ASSERT_EQ(screen.alternative, kind_index(FactKind::screen));
    const Compound& entry = screen.args[1].as_compound();
    // A nested entry is numbered like a fact at the top level, so kind_index serves for both.
    EXPECT_EQ(entry.alternative, kind_index(FactKind::value));
    EXPECT_EQ(entry.args[1].as_string(), "12");

    Fact field = read_globdata(R"(screen("input",field("Sex",str,4,10,1)))", symbols);
    EXPECT_EQ(field.args[1].as_compound().args[1].as_compound().alternative,
              static_cast<int>(FieldType::str_field));

    Fact program = read_globdata(
        R"(program([week(727000,3,50,[day("Run","10","5:00","50:00","easy")]),week(7,2,0,[])]))",
        symbols);
    const ValueList& weeks = program.args[0].as_list();
    ASSERT_EQ(weeks.size(), 2u);
    // The first argument of a week is a real, which is why 727000 fits although it exceeds the
    // 16-bit integers.
    EXPECT_EQ(weeks[0].as_compound().args[0].as_real(), 727000);
    EXPECT_EQ(weeks[0].as_compound().args[3].as_list()[0].as_compound().args[4].as_string(),
              "easy");
    EXPECT_TRUE(weeks[1].as_compound().args[3].as_list().empty());
}

TEST(FactReaderTest, HostileNestingEndsInAnErrorNotACrash) {
    std::string deep;
    // Each round adds 11 characters and one more level, with no closing bracket. Reading them by
    // unlimited recursion would exhaust the stack.
    for (int i = 0; i < 200000; ++i)
        deep += R"(screen("f",)";
    SymbolTable symbols;
    FatalError error = error_of([&] { read_globdata(deep, symbols); });
    EXPECT_EQ(error.number(), 1407);
    // Each accepted level takes up 11 columns, so the error is at the name that starts the first
    // level beyond the limit.
    EXPECT_EQ(error.column(), max_fact_nesting * 11 + 1);

    // Ordinary nesting, a screen within a screen, has to stay within the limit.
    std::string shallow = R"(screen("f",screen("f",value("F","x"))))";
    EXPECT_NO_THROW(read_globdata(shallow, symbols));
}

} // namespace
