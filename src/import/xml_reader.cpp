#include "import/xml_reader.h"

#include <expat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Expat puts the namespace and the local name together with this separator.
constexpr char namespace_separator = '\x01';

std::string_view local_name(const char* name) {
    std::string_view text(name);
    const std::size_t cut = text.rfind(namespace_separator);
    return cut == std::string_view::npos ? text : text.substr(cut + 1);
}

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

struct Context {
    XML_Parser parser = nullptr;
    XmlHandler* handler = nullptr;
    std::string text;
    std::string refusal;
};

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* context = static_cast<Context*>(data);
    context->text.clear();
    context->handler->start(local_name(name), attributes);
}

void on_end(void* data, const XML_Char* name) {
    auto* context = static_cast<Context*>(data);
    context->handler->end(local_name(name), context->text);
    context->text.clear();
}

void on_text(void* data, const XML_Char* text, int length) {
    static_cast<Context*>(data)->text.append(text, static_cast<std::size_t>(length));
}

void on_entity_declaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                           const XML_Char*, const XML_Char*, const XML_Char*) {
    auto* context = static_cast<Context*>(data);
    context->refusal = "an XML entity declaration";
    XML_StopParser(context->parser, XML_FALSE);
}

int on_external_entity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*,
                       const XML_Char*) {
    auto* context = static_cast<Context*>(XML_GetUserData(parser));
    context->refusal = "an external XML entity";
    return XML_STATUS_ERROR;
}

} // namespace

void parse_xml(ByteSource& source, XmlHandler& handler) {
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(
        XML_ParserCreateNS(nullptr, namespace_separator));
    if (!parser)
        throw ReadError(ReadFailure::refused, "out of memory");
    Context context;
    context.parser = parser.get();
    context.handler = &handler;
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    XML_SetEntityDeclHandler(parser.get(), on_entity_declaration);
    XML_SetExternalEntityRefHandler(parser.get(), on_external_entity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    constexpr int chunk = 1 << 16;
    for (;;) {
        void* buffer = XML_GetBuffer(parser.get(), chunk);
        if (!buffer)
            throw ReadError(ReadFailure::refused, "out of memory");
        const std::size_t n = source.read(static_cast<char*>(buffer), chunk);
        const bool last = n == 0;
        if (XML_ParseBuffer(parser.get(), static_cast<int>(n), last) != XML_STATUS_OK) {
            if (!context.refusal.empty())
                throw ReadError(ReadFailure::refused, context.refusal);
            throw_damaged(std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) +
                          " in line " + std::to_string(XML_GetCurrentLineNumber(parser.get())));
        }
        if (last)
            return;
    }
}

std::string_view xml_attribute(const char** attributes, std::string_view name) {
    for (const char** a = attributes; *a; a += 2) {
        if (local_name(*a) == name)
            return a[1];
    }
    return {};
}
