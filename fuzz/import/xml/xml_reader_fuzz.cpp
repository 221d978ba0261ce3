// Feeds arbitrary bytes to the XML reader twice: as they are, and after a comment that puts the
// end of the reader's first chunk of 64 KiB inside them, at a byte the first one chooses. Both
// must tell the same elements and end the same way, wherever the chunk ends; the elements must
// nest, and no text may be over its limit.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "import/import_limits.h"
#include "import/xml_reader.h"

namespace {

class Events final : public XmlHandler {
  public:
    void start(std::string_view name, XmlAttributes attributes) override {
        open.emplace_back(name);
        if (open.size() > max_xml_depth)
            std::abort();
        log += "+" + std::string(name);
        for (const XmlAttribute& a : attributes)
            log += " " + std::string(a.name) + "=" + std::string(a.value);
        log += "\n";
    }
    void end(std::string_view name, std::string_view text) override {
        if (open.empty() || open.back() != name || text.size() > max_value_bytes)
            std::abort();
        open.pop_back();
        log += "-" + std::string(name) + "[" + std::string(text) + "]\n";
    }
    std::vector<std::string> open;
    std::string log;
};

std::string events_of(std::string_view bytes) {
    MemorySource source(bytes);
    Events events;
    try {
        parse_xml(source, events);
    } catch (const ReadError& error) {
        return events.log + error.report();
    }
    if (!events.open.empty())
        std::abort();
    return events.log;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string whole = events_of(bytes);
    // What may only stand first cannot follow the comment.
    if (bytes.starts_with("<?") || bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE") ||
        bytes.starts_with("\xFF"))
        return 0;
    constexpr std::size_t chunk = std::size_t{1} << 16;
    if (bytes.size() + 8 > chunk)
        return 0;
    const std::size_t cut = std::min<std::size_t>(data[0] * bytes.size() / 255, bytes.size());
    const std::string moved = "<!--" + std::string(chunk - cut - 7, 'c') + "-->";
    if (events_of(moved + std::string(bytes)) != whole)
        std::abort();
    return 0;
}
