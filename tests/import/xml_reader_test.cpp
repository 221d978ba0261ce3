#include "import/xml_reader.h"

#include <gtest/gtest.h>

namespace {

// What the reader tells, as one line: "+name{attribute=value,}" at a start, "-name[text]" at an
// end; or the report of the error it throws.
class Transcript final : public XmlHandler {
  public:
    void start(std::string_view name, XmlAttributes attributes) override {
        events += "+" + std::string(name);
        if (attributes.empty())
            return;
        events += "{";
        for (const XmlAttribute& a : attributes)
            events += std::string(a.name) + "=" + std::string(a.value) + ",";
        events += "}";
    }
    void end(std::string_view name, std::string_view text) override {
        events += "-" + std::string(name) + "[" + std::string(text) + "]";
    }
    std::string events;
};

// Gives its bytes a few at a time.
class TrickleSource final : public ByteSource {
  public:
    TrickleSource(std::string_view bytes, std::size_t step) : m_bytes(bytes), m_step(step) {}
    std::size_t read(char* buffer, std::size_t size) override {
        return m_bytes.read(buffer, std::min(size, m_step));
    }

  private:
    MemorySource m_bytes;
    std::size_t m_step;
};

std::string transcript(ByteSource& source) {
    Transcript t;
    try {
        parse_xml(source, t);
    } catch (const ReadError& error) {
        return error.report();
    }
    return t.events;
}

std::string whole(const std::string& text) {
    MemorySource source(text);
    return transcript(source);
}

std::string byte_at_a_time(const std::string& text) {
    TrickleSource source(text, 1);
    return transcript(source);
}

// The reader takes 64 KiB at a time: a comment before the text puts the end of the first chunk
// at each of its bytes in turn, so that every token is cut there once. Expects the same of each.
void expect_at_every_cut(const std::string& text, const std::string& expected) {
    constexpr std::size_t chunk = std::size_t{1} << 16;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const std::string prefix = "<!--" + std::string(chunk - cut - 7, 'c') + "-->";
        const std::string got = whole(prefix + text);
        if (got != expected) {
            ADD_FAILURE() << "cut after " << cut << " bytes: " << got;
            return;
        }
    }
}

TEST(XmlReader, TokensReadAsTheyAreWhereverTheChunksEnd) {
    const struct {
        std::string text;
        std::string events;
    } cases[] = {
        {"<g:gpx xmlns:g=\"x\" version='1.1'><trk>\n  <name>Park</name>\n</trk></g:gpx>\n",
         "+gpx{g=x,version=1.1,}+trk+name-name[Park]-trk[\n]-gpx[]"},
        {"<a v=\"&lt;&#65;&#x42;&amp;&quot;&apos;&gt;\">x &amp; y&#233;&#x1F600;&#9;</a>",
         "+a{v=<AB&\"'>,}-a[x & y\xC3\xA9\xF0\x9F\x98\x80\t]"},
        {"<a v=\"1\t2\n3\r\n4&#10;\" w='say \"hi\"' >1\r\n2\r3</a >",
         "+a{v=1 2 3 4\n,w=say \"hi\",}-a[1\n2\n3]"},
        {"<a>x<![CDATA[<b>&amp; ]] ]]]>y<![CDATA[]]></a>", "+a-a[x<b>&amp; ]] ]y]"},
        {"<!--c--><?pi?><a>x<!-- c - d -->y<?pi data ?>z<b/></a><!--e--><?pi e?>\n",
         "+a+b-b[]-a[]"},
        {"<a>x<!---->y</a>", "+a-a[xy]"},
        {"<a><b x=\"1\"/><c></c></a>", "+a+b{x=1,}-b[]+c-c[]-a[]"},
        {"<!DOCTYPE gpx SYSTEM \"http://example.org/gpx.dtd\"><gpx/>", "+gpx-gpx[]"},
        {"<!DOCTYPE gpx [<!ELEMENT gpx ANY><!ATTLIST gpx v CDATA \"a>]b\">\n<!-- <!ENTITY x "
         "'y'> --><?pi ]>?>%pe;]><gpx/>",
         "+gpx-gpx[]"},
        {"<a>caf\xC3\xA9 \xE2\x82\xAC</a>", "+a-a[caf\xC3\xA9 \xE2\x82\xAC]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(whole(c.text), c.events);
        EXPECT_EQ(byte_at_a_time(c.text), c.events);
        expect_at_every_cut(c.text, c.events);
    }
}

TEST(XmlReader, MalformedXmlIsDamagedAtItsLine) {
    const struct {
        std::string text;
        std::string report;
    } cases[] = {
        {"", "damaged: no element found in line 1"},
        {"<a>\n<b>\n", "damaged: no element found in line 3"},
        {"<a>\n<b>\n</a>", "damaged: mismatched tag in line 3"},
        {"<a/>\n<b/>", "damaged: junk after document element in line 2"},
        {"<a/>x", "damaged: junk after document element in line 1"},
        {"x<a/>", "damaged: syntax error in line 1"},
        {"<a></a></a>", "damaged: junk after document element in line 1"},
        {"<a x='1' x=\"2\"/>", "damaged: duplicate attribute in line 1"},
        {"<a x='1'y='2'/>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a x=1/>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a x/>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a x='<'/>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a/ >", "damaged: not well-formed (invalid token) in line 1"},
        {"< a/>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a>\n&bogus;</a>", "damaged: undefined entity in line 2"},
        {"<a v='&bogus;'/>", "damaged: undefined entity in line 1"},
        {"<a>&amp</a>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a>&#;</a>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a>&#x1G;</a>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a>&#0;</a>", "damaged: reference to invalid character number in line 1"},
        {"<a>&#xD800;</a>", "damaged: reference to invalid character number in line 1"},
        {"<a>&#x110000;</a>", "damaged: reference to invalid character number in line 1"},
        {"<a>&#99999999999;</a>", "damaged: reference to invalid character number in line 1"},
        {"<a>]]></a>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a><!-- a -- b --></a>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a>\n<!-- x</a>", "damaged: unclosed token in line 2"},
        {"<a><![CDATA[x</a>", "damaged: unclosed CDATA section in line 1"},
        {"<a><?pi x</a>", "damaged: unclosed token in line 1"},
        {"<a x='1", "damaged: unclosed token in line 1"},
        {"<a><b", "damaged: unclosed token in line 1"},
        {"<![CDATA[x]]><a/>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a><!x></a>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a/><?xml version='1.0'?>",
         "damaged: XML or text declaration not at start of entity in line 1"},
        {"<a/><!DOCTYPE a>", "damaged: junk after document element in line 1"},
        {"<a>\x01</a>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a></b>\x01", "damaged: mismatched tag in line 1"},
        {"<a>\n\xC3(</a>", "damaged: not well-formed (invalid token) in line 2"},
        {"<a>\xED\xA0\x80</a>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a>\xEF\xBF\xBE</a>", "damaged: not well-formed (invalid token) in line 1"},
        {"<a/>\xE2\x82", "damaged: partial character in line 1"},
        {"<!DOCTYPE a [<!ENTITY % p SYSTEM 'x'>]><a/>", "refused: an XML entity declaration"},
        {"<!DOCTYPE a [<!ELEMENT a ANY>]><!DOCTYPE a><a/>", "damaged: syntax error in line 1"},
        {"<a>" + std::string(1000, '\n') + "<b>" + std::string(1000, '\n') + "</a>",
         "damaged: mismatched tag in line 2001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(whole(c.text), c.report);
        EXPECT_EQ(byte_at_a_time(c.text), c.report);
        expect_at_every_cut(c.text, c.report);
    }
}

TEST(XmlReader, TheDeclarationAndByteOrderMarkSayHowTheRestIsRead) {
    const struct {
        std::string text;
        std::string report;
    } cases[] = {
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC3\xA9</a>",
         "+a-a[\xC3\xA9]"},
        {"<?xml version='1.0' encoding='ISO-8859-1' standalone='yes'?><a v='\xE9'>\xE9</a>",
         "+a{v=\xC3\xA9,}-a[\xC3\xA9]"},
        {"<?xml version=\"1.0\" encoding=\"us-ascii\"?><a/>", "+a-a[]"},
        {"<?xml version=\"1.0\" encoding=\"KOI8-R\"?><a/>", "encoding KOI8-R not understood"},
        {std::string("\xFF\xFE<\0a\0/\0>\0", 10),
         "damaged: not well-formed (invalid token) in line 1"},
        {"<?xml encoding=\"UTF-8\"?><a/>", "damaged: XML declaration not well-formed in line 1"},
        {"<?xml version=\"1.0\"\nfoo='x'?><a/>",
         "damaged: XML declaration not well-formed in line 2"},
        {"<?xml version=\"1.0\"", "damaged: unclosed token in line 1"},
        {"\n<?xml version=\"1.0\"?><a/>",
         "damaged: XML or text declaration not at start of entity in line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(whole(c.text), c.report);
        EXPECT_EQ(byte_at_a_time(c.text), c.report);
    }
}

// Tokens longer than a chunk are read whole; lines are counted across the chunks.
TEST(XmlReader, LongTokensAndManyLinesAcrossChunks) {
    const std::string value(200'000, 'v');
    const std::string text(300'000, 't');
    const std::string lines(70'000, '\n');
    const std::string document = "<a v='" + value + "'><!--" + std::string(150'000, 'c') + "-->" +
                                 text + "<![CDATA[" + text + "]]></a>";
    for (const auto& read : {whole, byte_at_a_time}) {
        EXPECT_TRUE(read(document) == "+a{v=" + value + ",}-a[" + text + text + "]");
        EXPECT_EQ(read("<a>" + lines + "<b>x</a>"), "damaged: mismatched tag in line 70001");
        EXPECT_EQ(read("<a>" + lines + "&#1;"), "damaged: reference to invalid character "
                                                "number in line 70001");
    }
}

TEST(XmlReader, ValuesOver1MiBAndDeepNestingAreRefused) {
    const std::size_t mib = std::size_t{1} << 20;
    std::string pieces = "<a>";
    for (std::size_t text = 0; text <= mib; text += 999)
        pieces += std::string(999, 'x') + "<!---->";
    const struct {
        std::string text;
        std::string report;
    } cases[] = {
        {"<a>" + std::string(mib + 1, 'x') + "</a>", "refused: an XML value over 1 MiB"},
        {pieces + "</a>", "refused: an XML value over 1 MiB"},
        {"<a><!--" + std::string(mib, 'c') + "--></a>", "refused: an XML value over 1 MiB"},
        {"<a><?pi " + std::string(mib, 'c') + "?></a>", "refused: an XML value over 1 MiB"},
        {"<a x='1'" + std::string(mib, ' ') + "/>", "refused: an XML value over 1 MiB"},
        {std::string(mib + 1, ' ') + "<a/>", "refused: an XML value over 1 MiB"},
        {"<?xml version='1.0'" + std::string(mib, ' ') + "?><a/>",
         "refused: an XML value over 1 MiB"},
        {[] {
             std::string deep;
             for (int i = 0; i < 1001; ++i)
                 deep += "<a>";
             return deep;
         }(),
         "refused: XML nested too deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(whole(c.text).substr(0, 100), c.report);
    }
    // Just within: read.
    EXPECT_EQ(whole("<a>" + std::string(mib, 'x') + "</a>").size(), mib + 6);
}

} // namespace
