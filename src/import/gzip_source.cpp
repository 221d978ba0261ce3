#include "import/gzip_source.h"

#include <zlib.h>

#include <memory>
#include <vector>

#include "store/shared_library.h"

#define ZLIB_FUNCTIONS(X) X(inflateInit2_) X(inflate) X(inflateReset) X(inflateEnd)

struct ZlibCalls {
    ZLIB_FUNCTIONS(ZARNIK_LIBRARY_FUNCTION)
};

namespace {

// zlib, loaded at the first gzip stream rather than at every start of the planner. Null when the
// library or one of its calls is missing.
const ZlibCalls* zlib_calls() {
    static const std::unique_ptr<ZlibCalls> loaded = [] {
        SharedLibrary library("libz.so.1");
        ZlibCalls calls;
        ZLIB_FUNCTIONS(ZARNIK_FIND_FUNCTION)
        return library.error().empty() ? std::make_unique<ZlibCalls>(calls) : nullptr;
    }();
    return loaded.get();
}

} // namespace

struct GzipSource::State {
    ByteSource& packed;
    z_stream stream{};
    std::vector<char> input = std::vector<char>(1 << 16);
    bool input_ended = false;
    bool done = false;
    explicit State(ByteSource& source) : packed(source) {}
};

GzipSource::GzipSource(ByteSource& packed) : m_state(std::make_unique<State>(packed)) {
    // 16 + the window bits: a gzip header and trailer, not a bare zlib stream.
    const ZlibCalls* zlib = zlib_calls();
    if (zlib == nullptr)
        throw ReadError(ReadFailure::refused, "zlib1g missing");
    if (zlib->inflateInit2_(&m_state->stream, 16 + MAX_WBITS, ZLIB_VERSION,
                            static_cast<int>(sizeof(z_stream))) != Z_OK)
        throw ReadError(ReadFailure::refused, "out of memory");
}

GzipSource::~GzipSource() {
    zlib_calls()->inflateEnd(&m_state->stream);
}

std::size_t GzipSource::read(char* buffer, std::size_t size) {
    State& s = *m_state;
    z_stream& z = s.stream;
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    while (!s.done && z.avail_out == static_cast<uInt>(std::min<std::size_t>(size, 1u << 30))) {
        if (z.avail_in == 0 && !s.input_ended) {
            const std::size_t n = s.packed.read(s.input.data(), s.input.size());
            s.input_ended = n == 0;
            z.next_in = reinterpret_cast<Bytef*>(s.input.data());
            z.avail_in = static_cast<uInt>(n);
        }
        const int result = zlib_calls()->inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            // Another member may follow.
            if (z.avail_in == 0 && !s.input_ended) {
                const std::size_t n = s.packed.read(s.input.data(), s.input.size());
                s.input_ended = n == 0;
                z.next_in = reinterpret_cast<Bytef*>(s.input.data());
                z.avail_in = static_cast<uInt>(n);
            }
            if (z.avail_in == 0)
                s.done = true;
            else
                zlib_calls()->inflateReset(&z);
        } else if (result == Z_BUF_ERROR && s.input_ended && z.avail_in == 0) {
            throw_damaged("truncated gzip stream");
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            throw_damaged(z.msg ? std::string("gzip: ") + z.msg : "gzip stream damaged");
        }
    }
    return static_cast<std::size_t>(reinterpret_cast<char*>(z.next_out) - buffer);
}
