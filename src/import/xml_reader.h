#pragma once

#include <span>
#include <string_view>

#include "import/byte_source.h"

// An attribute of an element, its name a local name as the element's are.
struct XmlAttribute {
    std::string_view name;
    std::string_view value;
};
using XmlAttributes = std::span<const XmlAttribute>;

// What a streaming XML reader is told, element by element. Names are local names, their
// namespace (or prefix) left off, so that "gpxtpx:hr" arrives as "hr". The views hold only
// during the call.
class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, XmlAttributes attributes) = 0;
    // text: the character data since the last start or end of an element (a leaf's content).
    virtual void end(std::string_view name, std::string_view text) = 0;
};

// Parses the stream a chunk at a time, so that memory does not grow with the file. Entity
// declarations (and with them entity expansion and external entities) are refused: a track file
// has no use for them, and they are how a hostile XML file grows without end or reads other
// files; only the predefined entities and character references are read. A file that is not
// well-formed throws ReadError (damaged) with the reason and the line; one in an encoding other
// than UTF-8, US-ASCII or ISO-8859-1 is not understood. A token (a tag, a text run, a comment, a
// CDATA section) or a text over 1 MiB, and elements nested over 1,000 deep, are refused as soon
// as that is seen, so that the time of a file grows with its size only.
void parse_xml(ByteSource& source, XmlHandler& handler);

// The value of the named attribute; empty when it is missing.
std::string_view xml_attribute(XmlAttributes attributes, std::string_view name);
