#include "import/gzip_source.h"

#include <zlib.h>

#include <vector>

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
    if (inflateInit2(&m_state->stream, 16 + MAX_WBITS) != Z_OK)
        throw ReadError(ReadFailure::refused, "out of memory");
}

GzipSource::~GzipSource() {
    inflateEnd(&m_state->stream);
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
        const int result = inflate(&z, Z_NO_FLUSH);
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
                inflateReset(&z);
        } else if (result == Z_BUF_ERROR && s.input_ended && z.avail_in == 0) {
            throw_damaged("truncated gzip stream");
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            throw_damaged(z.msg ? std::string("gzip: ") + z.msg : "gzip stream damaged");
        }
    }
    return static_cast<std::size_t>(reinterpret_cast<char*>(z.next_out) - buffer);
}
