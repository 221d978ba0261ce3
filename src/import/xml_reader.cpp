#include "import/xml_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "import/import_limits.h"
#include "text/code_page.h"

namespace {

constexpr std::size_t chunk_bytes = std::size_t{1} << 16;
// Zero bytes kept after the data read. No XML text holds one (they are refused as they are
// read), so a scan stops at them without a bounds check, and a zero byte met by a scan is the end
// of the data: the token there is not whole yet.
constexpr std::size_t padding = 16;

// Classes of bytes, for scanning by table.
enum : unsigned char {
    name_start = 1, // every byte of a character beyond ASCII is taken as a name's
    name_part = 2,
    blank = 4,
    text_stop = 8,   // ends a stretch of text that is taken as it is
    value_stop = 16, // ends a stretch of an attribute value that is taken as it is
};

constexpr std::array<unsigned char, 256> classes = [] {
    std::array<unsigned char, 256> c{};
    for (int b = 0; b < 256; ++b) {
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':' || b >= 0x80)
            c[b] |= name_start | name_part;
        if ((b >= '0' && b <= '9') || b == '-' || b == '.')
            c[b] |= name_part;
    }
    for (const unsigned char b : {' ', '\t', '\n', '\r'})
        c[b] |= blank;
    for (const unsigned char b : {'<', '&', '\r', ']', '\0'})
        c[b] |= text_stop;
    for (const unsigned char b : {'"', '\'', '<', '&', '\t', '\n', '\r', '\0'})
        c[b] |= value_stop;
    return c;
}();

bool is(char c, unsigned char kind) {
    return (classes[static_cast<unsigned char>(c)] & kind) != 0;
}

// The first byte from p on that is not of the kind; the padding's zero bytes stop it.
const char* past(const char* p, unsigned char kind) {
    while (is(*p, kind))
        ++p;
    return p;
}

enum class Match { yes, no, unknown };

// Whether the bytes at p begin with `word`; unknown when the data ends first.
Match match(const char* p, std::string_view word) {
    for (const char c : word) {
        if (*p != c)
            return *p == '\0' ? Match::unknown : Match::no;
        ++p;
    }
    return Match::yes;
}

// A name without its prefix: the readers go by local names alone, whatever namespace a writer
// put them in.
std::string_view local_name(std::string_view name) {
    const std::size_t cut = name.rfind(':');
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// The length of the UTF-8 character at p: 0 for bytes that are none (an overlong form, a
// surrogate, beyond U+10FFFF, U+FFFE or U+FFFF, which XML leaves out), -1 when the data ends
// inside it.
int xml_character_length(const unsigned char* p, const unsigned char* end) {
    const unsigned c = p[0];
    int n = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        low = c == 0xE0 ? 0xA0 : low;
        high = c == 0xED ? 0x9F : high;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        low = c == 0xF0 ? 0x90 : low;
        high = c == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        if (p + i >= end)
            return -1;
        if (p[i] < (i == 1 ? low : 0x80) || p[i] > (i == 1 ? high : 0xBF))
            return 0;
    }
    return c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE ? 0 : n;
}

bool xml_character(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

[[noreturn]] void refuse_long_value() {
    throw ReadError(ReadFailure::refused, "an XML value over 1 MiB");
}

// How a stretch of character data becomes text.
enum class Decoding {
    text,      // references read, line ends made "\n"
    attribute, // the same, and tabs and line ends made blanks
    cdata,     // line ends made "\n", nothing else
};

// What a stretch needs before it is text.
enum class Need {
    nothing,
    line_ends, // a carriage return, which can wait until the text is delivered
    decoding,
};

class Reader {
  public:
    Reader(ByteSource& source, XmlHandler& handler) : m_source(source), m_handler(handler) {}
    void run();

  private:
    const char* data_end() const { return m_buffer.data() + m_end; }
    void read_more(std::size_t want);
    void check_new_bytes();
    const char* refill(const char* p);
    std::uint64_t line_at(const char* p) const;
    [[noreturn]] void fail(const char* p, const char* reason) const;
    // Null when the data ends at p, which is then not yet known to be wrong.
    const char* unexpected(const char* p) const;
    const char* find(const char* from, std::string_view what) const;

    const char* begin();
    void declaration(const char* p, const char* end);
    const char* token(const char* p);
    const char* text(const char* p);
    const char* start_tag(const char* p);
    const char* end_tag(const char* p);
    const char* markup(const char* p);
    const char* comment(const char* p) const;
    const char* cdata(const char* p);
    const char* instruction(const char* p) const;
    const char* doctype(const char* p);
    const char* internal_subset(const char* p) const;
    void finish(const char* p) const;
    [[noreturn]] void outside_root(const char* p, const char* reason_before) const;

    void add_text(const char* p, const char* end, Decoding decoding, Need need);
    void own_text();
    void clear_text() {
        m_text = {};
        m_text_in_buffer = false;
    }
    void decode(const char* p, const char* end, Decoding decoding, std::string& out) const;
    const char* reference(const char* p, const char* end, std::string& out) const;

    ByteSource& m_source;
    XmlHandler& m_handler;

    // The bytes read and not yet taken: a chunk, with the token it ends in carried to the next.
    std::vector<char> m_buffer;
    std::size_t m_end = 0;            // of the data in m_buffer, padding after it
    std::size_t m_checked = 0;        // the data before is known to be characters XML allows
    std::uint64_t m_lines = 0;        // line ends in all the data checked, taken or not
    bool m_eof = false;               // the source has no more
    const char* m_bad_byte = nullptr; // why the byte at m_end, where the data is cut, is wrong
    bool m_latin1 = false;            // the file says it is ISO-8859-1
    bool m_root_seen = false;         // the document element has begun
    bool m_doctype_seen = false;      // one may stand before the document element
    std::string m_open;               // the names of the open elements, one after the other
    std::vector<std::size_t> m_sizes; // of each name in m_open

    // The text since the last start or end tag: in the buffer while it is one stretch that
    // needs no decoding, or only its line ends made "\n"; else in m_owned, decoded.
    std::string_view m_text;
    bool m_text_in_buffer = false;
    bool m_text_line_ends = false; // in the buffer, with line ends still to make "\n"
    std::string m_owned;

    std::vector<XmlAttribute> m_attributes;
    std::vector<std::string_view> m_qualified; // the attributes' names with their prefixes
    std::vector<std::size_t> m_to_decode;      // the attributes whose values need decoding
    std::string m_values;                      // the decoded values
};

void Reader::read_more(std::size_t want) {
    while (m_end < want && !m_eof) {
        const std::size_t room = std::max(chunk_bytes, want - m_end);
        if (m_buffer.size() < m_end + room + padding)
            m_buffer.resize(m_end + room + padding);
        const std::size_t n = m_source.read(m_buffer.data() + m_end, room);
        m_eof = n == 0;
        m_end += n;
    }
    if (m_buffer.size() < m_end + padding)
        m_buffer.resize(m_end + padding);
    std::memset(m_buffer.data() + m_end, 0, padding);
}

// Finds bytes that are no XML character (control characters, malformed UTF-8) as they come, and
// counts line ends for the errors' lines; eight bytes of printable ASCII at a time. The data is
// cut at the first wrong byte, and the reader fails there once it has read all before it, so that
// an error is the first in the file wherever the chunks end.
void Reader::check_new_bytes() {
    const auto* const base = reinterpret_cast<const unsigned char*>(m_buffer.data());
    const unsigned char* p = base + m_checked;
    const unsigned char* const end = base + m_end;
    std::uint64_t lines = m_lines;
    const char* reason = nullptr;
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            if ((((word - 0x2020202020202020u) | word) & 0x8080808080808080u) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c >= 0x20 && c < 0x80) {
            ++p;
        } else if (c < 0x20) {
            if (c == '\n')
                ++lines;
            else if (c != '\t' && c != '\r')
                reason = "not well-formed (invalid token)";
            if (reason)
                break;
            ++p;
        } else if (m_latin1) {
            ++p;
        } else if (const int n = xml_character_length(p, end); n > 0) {
            p += n;
        } else {
            // A character cut at the end of the data is checked once the rest is read.
            if (n < 0 && !m_eof)
                break;
            reason = n < 0 ? "partial character" : "not well-formed (invalid token)";
            break;
        }
    }
    m_lines = lines;
    m_checked = static_cast<std::size_t>(p - base);
    if (reason) {
        m_bad_byte = reason;
        m_end = m_checked;
        std::memset(m_buffer.data() + m_end, 0, padding);
    }
}

// Carries the token that begins at p, not yet whole, to the front of the buffer and reads more
// after it: at least as much again as the token holds, so that a token read over many chunks is
// scanned a few times in all rather than once a chunk.
const char* Reader::refill(const char* p) {
    if (m_bad_byte)
        fail(data_end(), m_bad_byte);
    const auto pending = static_cast<std::size_t>(data_end() - p);
    if (pending > max_value_bytes)
        refuse_long_value();
    own_text();
    const auto taken = static_cast<std::size_t>(p - m_buffer.data());
    std::memmove(m_buffer.data(), p, pending);
    m_end = pending;
    m_checked -= taken;
    read_more(std::min(pending + std::max(chunk_bytes, pending), max_value_bytes + 1));
    check_new_bytes();
    return m_buffer.data();
}

std::uint64_t Reader::line_at(const char* p) const {
    const char* const checked = m_buffer.data() + m_checked;
    if (p <= checked)
        return 1 + m_lines - static_cast<std::uint64_t>(std::count(p, checked, '\n'));
    return 1 + m_lines + static_cast<std::uint64_t>(std::count(checked, p, '\n'));
}

void Reader::fail(const char* p, const char* reason) const {
    throw_damaged(std::string(reason) + " in line " + std::to_string(line_at(p)));
}

const char* Reader::unexpected(const char* p) const {
    if (*p == '\0')
        return nullptr;
    fail(p, "not well-formed (invalid token)");
}

const char* Reader::find(const char* from, std::string_view what) const {
    const std::string_view rest(from, static_cast<std::size_t>(data_end() - from));
    const std::size_t at = rest.find(what);
    return at == std::string_view::npos ? nullptr : from + at;
}

// Takes a byte order mark and the XML declaration, which say how the rest is to be checked.
const char* Reader::begin() {
    read_more(chunk_bytes);
    const char* p = m_buffer.data();
    if (match(p, "\xEF\xBB\xBF") == Match::yes)
        p += 3;
    if (match(p, "<?xml") == Match::yes && is(p[5], blank)) {
        const char* close = nullptr;
        while ((close = find(p, "?>")) == nullptr) {
            if (m_eof)
                fail(p, "unclosed token");
            if (m_end > max_value_bytes)
                refuse_long_value();
            const auto at = static_cast<std::size_t>(p - m_buffer.data());
            read_more(std::min(2 * m_end, max_value_bytes + 1));
            p = m_buffer.data() + at;
        }
        if (static_cast<std::size_t>(close + 2 - p) > max_value_bytes)
            refuse_long_value();
        declaration(p + 5, close);
        p = close + 2;
    }
    check_new_bytes();
    if (m_bad_byte && data_end() < p)
        fail(data_end(), m_bad_byte);
    return p;
}

void Reader::declaration(const char* p, const char* end) {
    const char* const bad = "XML declaration not well-formed";
    std::string_view version;
    std::string_view encoding;
    const char* q = p;
    for (;;) {
        const char* const gap = q;
        while (q < end && is(*q, blank))
            ++q;
        if (q == end)
            break;
        const char* const key = q;
        while (q < end && *q >= 'a' && *q <= 'z')
            ++q;
        const std::string_view name(key, static_cast<std::size_t>(q - key));
        while (q < end && is(*q, blank))
            ++q;
        if (q == gap || name.empty() || q == end || *q != '=')
            fail(q, bad);
        ++q;
        while (q < end && is(*q, blank))
            ++q;
        if (q == end || (*q != '"' && *q != '\''))
            fail(q, bad);
        const char quote = *q++;
        const char* const value = q;
        while (q < end && *q != quote)
            ++q;
        if (q == end)
            fail(q, bad);
        const std::string_view text(value, static_cast<std::size_t>(q++ - value));
        if (name == "version")
            version = text;
        else if (name == "encoding")
            encoding = text;
        else if (name != "standalone")
            fail(key, bad);
    }
    if (version.empty())
        fail(p, bad);
    if (encoding.empty())
        return;
    std::string lower;
    for (const char c : encoding) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            fail(p, bad);
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower == "iso-8859-1" || lower == "latin1")
        m_latin1 = true;
    else if (lower != "utf-8" && lower != "us-ascii" && lower != "ascii")
        throw ReadError(ReadFailure::not_understood,
                        "encoding " + std::string(encoding.substr(0, 40)) + " not understood");
}

void Reader::run() {
    const char* p = begin();
    for (;;) {
        const char* const end = data_end();
        while (p < end) {
            const char* const next = token(p);
            if (next == nullptr)
                break;
            if (static_cast<std::size_t>(next - p) > max_value_bytes)
                refuse_long_value();
            p = next;
        }
        if (m_eof && !m_bad_byte)
            return finish(p);
        p = refill(p);
    }
}

void Reader::finish(const char* p) const {
    if (p < data_end())
        fail(p, match(p, "<![CDATA[") == Match::yes ? "unclosed CDATA section" : "unclosed token");
    if (!m_root_seen || !m_sizes.empty())
        fail(p, "no element found");
}

const char* Reader::token(const char* p) {
    if (*p != '<')
        return text(p);
    switch (p[1]) {
    case '/':
        return end_tag(p);
    case '!':
        return markup(p);
    case '?':
        return instruction(p);
    default:
        return start_tag(p);
    }
}

const char* Reader::text(const char* p) {
    const char* q = p;
    Need need = m_latin1 ? Need::decoding : Need::nothing;
    for (;;) {
        while (!is(*q, text_stop))
            ++q;
        const char c = *q;
        if (c == '<')
            break;
        if (c == '\0') {
            if (!m_eof || m_bad_byte)
                return nullptr;
            break;
        }
        if (c == ']') {
            if (q[1] == ']' && q[2] == '>')
                fail(q, "not well-formed (invalid token)");
        } else if (c == '&') {
            need = Need::decoding;
        } else if (need == Need::nothing) {
            need = Need::line_ends;
        }
        ++q;
    }
    if (m_sizes.empty()) {
        for (const char* b = p; b < q; ++b) {
            if (!is(*b, blank))
                outside_root(b, "syntax error");
        }
        return q;
    }
    add_text(p, q, Decoding::text, need);
    return q;
}

// Fails on what may not stand outside the document element.
void Reader::outside_root(const char* p, const char* reason_before) const {
    fail(p, m_root_seen ? "junk after document element" : reason_before);
}

const char* Reader::start_tag(const char* p) {
    const char* q = p + 1;
    if (!is(*q, name_start))
        return unexpected(q);
    const char* const name = q;
    q = past(q, name_part);
    const std::string_view qualified(name, static_cast<std::size_t>(q - name));
    m_attributes.clear();
    m_qualified.clear();
    m_to_decode.clear();
    bool empty = false;
    for (;;) {
        const char* const gap = q;
        q = past(q, blank);
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q[1] != '>')
                return unexpected(q + 1);
            q += 2;
            empty = true;
            break;
        }
        if (q == gap || !is(*q, name_start))
            return unexpected(q);
        const char* const attribute = q;
        q = past(q, name_part);
        const std::string_view attribute_name(attribute, static_cast<std::size_t>(q - attribute));
        q = past(q, blank);
        if (*q != '=')
            return unexpected(q);
        ++q;
        q = past(q, blank);
        const char quote = *q;
        if (quote != '"' && quote != '\'')
            return unexpected(q);
        const char* const value = ++q;
        bool plain = !m_latin1;
        for (;;) {
            while (!is(*q, value_stop))
                ++q;
            const char c = *q;
            if (c == quote)
                break;
            if (c == '\0')
                return nullptr;
            if (c == '<')
                fail(q, "not well-formed (invalid token)");
            if (c != '"' && c != '\'')
                plain = false;
            ++q;
        }
        if (!plain)
            m_to_decode.push_back(m_attributes.size());
        m_qualified.push_back(attribute_name);
        m_attributes.push_back(
            {local_name(attribute_name), {value, static_cast<std::size_t>(q - value)}});
        ++q;
    }

    const std::size_t n = m_qualified.size();
    if (n > 1) {
        bool twice = false;
        if (n <= 16) {
            for (std::size_t i = 1; i < n && !twice; ++i)
                twice = std::find(m_qualified.begin(), m_qualified.begin() + static_cast<long>(i),
                                  m_qualified[i]) != m_qualified.begin() + static_cast<long>(i);
        } else {
            // Sorted, so that a tag of many attributes costs no more than its length.
            std::sort(m_qualified.begin(), m_qualified.end());
            twice = std::adjacent_find(m_qualified.begin(), m_qualified.end()) != m_qualified.end();
        }
        if (twice)
            fail(p, "duplicate attribute");
    }
    if (!m_to_decode.empty()) {
        // Decoded, a value is at most twice as long (ISO-8859-1 to UTF-8); with room for that,
        // the values stay where they are decoded.
        std::size_t room = 0;
        for (const std::size_t i : m_to_decode)
            room += 2 * m_attributes[i].value.size();
        m_values.clear();
        m_values.reserve(room);
        for (const std::size_t i : m_to_decode) {
            const std::string_view raw = m_attributes[i].value;
            const std::size_t start = m_values.size();
            decode(raw.data(), raw.data() + raw.size(), Decoding::attribute, m_values);
            m_attributes[i].value =
                std::string_view(m_values.data() + start, m_values.size() - start);
        }
    }

    if (m_sizes.empty() && m_root_seen)
        fail(p, "junk after document element");
    m_root_seen = true;
    const std::string_view local = local_name(qualified);
    clear_text();
    if (empty) {
        m_handler.start(local, m_attributes);
        m_handler.end(local, {});
        return q;
    }
    if (m_sizes.size() >= max_xml_depth || m_open.size() + qualified.size() > max_value_bytes)
        throw ReadError(ReadFailure::refused, "XML nested too deep");
    m_open.append(qualified);
    m_sizes.push_back(qualified.size());
    m_handler.start(local, m_attributes);
    return q;
}

const char* Reader::end_tag(const char* p) {
    const char* q = p + 2;
    if (!is(*q, name_start))
        return unexpected(q);
    const char* const name = q;
    q = past(q, name_part);
    const std::string_view qualified(name, static_cast<std::size_t>(q - name));
    q = past(q, blank);
    if (*q != '>')
        return unexpected(q);
    if (m_sizes.empty())
        outside_root(p, "syntax error");
    const std::size_t size = m_sizes.back();
    if (qualified != std::string_view(m_open).substr(m_open.size() - size))
        fail(p, "mismatched tag");
    m_open.resize(m_open.size() - size);
    m_sizes.pop_back();
    if (m_text_in_buffer && m_text_line_ends)
        own_text();
    m_handler.end(local_name(qualified), m_text);
    clear_text();
    return q + 1;
}

const char* Reader::markup(const char* p) {
    const Match comment_start = match(p, "<!--");
    const Match cdata_start = match(p, "<![CDATA[");
    const Match doctype_start = match(p, "<!DOCTYPE");
    if (comment_start == Match::yes)
        return comment(p);
    if (cdata_start == Match::yes)
        return cdata(p);
    if (doctype_start == Match::yes)
        return doctype(p);
    if (comment_start == Match::unknown || cdata_start == Match::unknown ||
        doctype_start == Match::unknown)
        return nullptr;
    fail(p, "not well-formed (invalid token)");
}

const char* Reader::comment(const char* p) const {
    // "--" ends a comment, and must be followed by its ">".
    const char* const dashes = find(p + 4, "--");
    if (dashes == nullptr)
        return nullptr;
    if (dashes[2] != '>')
        return unexpected(dashes + 2);
    return dashes + 3;
}

const char* Reader::cdata(const char* p) {
    if (m_sizes.empty())
        outside_root(p, "not well-formed (invalid token)");
    const char* const content = p + 9;
    const char* const close = find(content, "]]>");
    if (close == nullptr)
        return nullptr;
    const auto size = static_cast<std::size_t>(close - content);
    const Need need = m_latin1                                      ? Need::decoding
                      : std::memchr(content, '\r', size) != nullptr ? Need::line_ends
                                                                    : Need::nothing;
    add_text(content, close, Decoding::cdata, need);
    return close + 3;
}

const char* Reader::instruction(const char* p) const {
    const char* q = p + 2;
    if (!is(*q, name_start))
        return unexpected(q);
    const char* const target = q;
    q = past(q, name_part);
    if (*q == '\0')
        return nullptr;
    if (q - target == 3 && std::tolower(static_cast<unsigned char>(target[0])) == 'x' &&
        std::tolower(static_cast<unsigned char>(target[1])) == 'm' &&
        std::tolower(static_cast<unsigned char>(target[2])) == 'l')
        fail(p, "XML or text declaration not at start of entity");
    if (*q == '?')
        return q[1] == '>' ? q + 2 : unexpected(q + 1);
    if (!is(*q, blank))
        fail(q, "not well-formed (invalid token)");
    const char* const close = find(q, "?>");
    return close == nullptr ? nullptr : close + 2;
}

// A document type is read only to be passed over: its external subset is never fetched, and an
// internal one may not declare entities.
const char* Reader::doctype(const char* p) {
    if (m_doctype_seen || m_root_seen)
        outside_root(p, "syntax error");
    const char* q = p + 9;
    if (!is(*q, blank))
        return unexpected(q);
    q = past(q, blank);
    if (!is(*q, name_start))
        return unexpected(q);
    for (;; ++q) {
        const char c = *q;
        if (c == '\0')
            return nullptr;
        if (c == '>')
            break;
        if (c == '"' || c == '\'') {
            q = static_cast<const char*>(
                std::memchr(q + 1, c, static_cast<std::size_t>(data_end() - q - 1)));
            if (q == nullptr)
                return nullptr;
        } else if (c == '[') {
            q = internal_subset(q + 1);
            if (q == nullptr)
                return nullptr;
            q = past(q, blank);
            if (*q != '>')
                return unexpected(q);
            break;
        } else if (c == '<') {
            fail(q, "syntax error");
        }
    }
    m_doctype_seen = true;
    return q + 1;
}

// Returns the position after the subset's "]".
const char* Reader::internal_subset(const char* p) const {
    const char* q = p;
    for (;;) {
        q = past(q, blank);
        const char c = *q;
        if (c == '\0')
            return nullptr;
        if (c == ']')
            return q + 1;
        if (c == '%') {
            // A parameter entity, never declared since declarations are refused: nothing.
            ++q;
            if (!is(*q, name_start))
                return unexpected(q);
            q = past(q, name_part);
            if (*q != ';')
                return unexpected(q);
            ++q;
            continue;
        }
        if (c != '<')
            fail(q, "syntax error");
        const Match comment_start = match(q, "<!--");
        const Match instruction_start = match(q, "<?");
        const Match entity = match(q, "<!ENTITY");
        const Match declaration = match(q, "<!");
        if (comment_start == Match::unknown || entity == Match::unknown ||
            declaration == Match::unknown)
            return nullptr;
        if (entity == Match::yes)
            throw ReadError(ReadFailure::refused, "an XML entity declaration");
        if (comment_start == Match::yes) {
            q = comment(q);
        } else if (instruction_start == Match::yes) {
            q = instruction(q);
        } else if (declaration == Match::yes && is(q[2], name_start)) {
            // An element, attribute list or notation: to its ">", which a quoted default may hold.
            for (q += 2; *q != '>'; ++q) {
                if (*q == '\0')
                    return nullptr;
                if (*q == '"' || *q == '\'') {
                    q = static_cast<const char*>(
                        std::memchr(q + 1, *q, static_cast<std::size_t>(data_end() - q - 1)));
                    if (q == nullptr)
                        return nullptr;
                }
            }
            ++q;
        } else {
            return unexpected(q + 2);
        }
        if (q == nullptr)
            return nullptr;
    }
}

void Reader::add_text(const char* p, const char* end, Decoding decoding, Need need) {
    if (m_text.empty() && need != Need::decoding) {
        m_text = std::string_view(p, static_cast<std::size_t>(end - p));
        m_text_in_buffer = true;
        m_text_line_ends = need == Need::line_ends;
        return;
    }
    if (m_text.empty())
        m_owned.clear();
    else
        own_text();
    decode(p, end, decoding, m_owned);
    if (m_owned.size() > max_value_bytes)
        refuse_long_value();
    m_text = m_owned;
    m_text_in_buffer = false;
}

// Copies the text out of the buffer, its line ends made "\n".
void Reader::own_text() {
    if (!m_text_in_buffer)
        return;
    m_owned.clear();
    if (m_text_line_ends)
        decode(m_text.data(), m_text.data() + m_text.size(), Decoding::cdata, m_owned);
    else
        m_owned.assign(m_text);
    m_text = m_owned;
    m_text_in_buffer = false;
}

void Reader::decode(const char* p, const char* end, Decoding decoding, std::string& out) const {
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '&' && *q != '\r' && *q != '\t' && *q != '\n' &&
               static_cast<unsigned char>(*q) < 0x80)
            ++q;
        out.append(p, q);
        if (q == end)
            return;
        const auto c = static_cast<unsigned char>(*q);
        if (c == '&' && decoding != Decoding::cdata) {
            p = reference(q, end, out);
            continue;
        }
        p = q + 1;
        if (c == '\r') {
            out += decoding == Decoding::attribute ? ' ' : '\n';
            if (p < end && *p == '\n')
                ++p;
        } else if ((c == '\t' || c == '\n') && decoding == Decoding::attribute) {
            out += ' ';
        } else if (c >= 0x80 && m_latin1) {
            append_utf8(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
}

// Appends what the reference at p stands for; returns the position after it.
const char* Reader::reference(const char* p, const char* end, std::string& out) const {
    const char* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        const bool hex = q < end && *q == 'x';
        q += hex ? 1 : 0;
        const char* const digits = q;
        std::uint32_t code = 0;
        for (; q < end && *q != ';'; ++q) {
            const char c = *q;
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                fail(q, "not well-formed (invalid token)");
            code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
        }
        if (q == end || q == digits)
            fail(p, "not well-formed (invalid token)");
        if (!xml_character(code))
            fail(p, "reference to invalid character number");
        append_utf8(out, code);
        return q + 1;
    }
    const char* const name = q;
    if (q == end || !is(*q, name_start))
        fail(p, "not well-formed (invalid token)");
    while (q < end && is(*q, name_part))
        ++q;
    if (q == end || *q != ';')
        fail(p, "not well-formed (invalid token)");
    const std::string_view entity(name, static_cast<std::size_t>(q - name));
    const char c = entity == "lt"     ? '<'
                   : entity == "gt"   ? '>'
                   : entity == "amp"  ? '&'
                   : entity == "quot" ? '"'
                   : entity == "apos" ? '\''
                                      : '\0';
    if (c == '\0')
        fail(p, "undefined entity");
    out += c;
    return q + 1;
}

} // namespace

void parse_xml(ByteSource& source, XmlHandler& handler) {
    Reader(source, handler).run();
}

std::string_view xml_attribute(XmlAttributes attributes, std::string_view name) {
    for (const XmlAttribute& a : attributes) {
        if (a.name == name)
            return a.value;
    }
    return {};
}
