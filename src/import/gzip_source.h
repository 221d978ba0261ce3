#pragma once

#include <memory>

#include "import/byte_source.h"

// The unpacked bytes of a gzip stream (several members one after another read as one).
class GzipSource final : public ByteSource {
  public:
    explicit GzipSource(ByteSource& packed);
    ~GzipSource() override;
    GzipSource(const GzipSource&) = delete;
    GzipSource& operator=(const GzipSource&) = delete;
    std::size_t read(char* buffer, std::size_t size) override;

  private:
    struct State;
    std::unique_ptr<State> m_state;
};
