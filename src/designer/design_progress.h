#pragma once

#include <string_view>

// Where the designer reports its progress: the program page writes the texts into its window;
// the designer itself never draws.
class DesignProgress {
  public:
    virtual ~DesignProgress() = default;
    // Writes the text at the row and column of the current window.
    virtual void write_at(int row, int column, std::string_view text) = 0;
};

// For designs nobody watches.
class SilentProgress final : public DesignProgress {
  public:
    void write_at(int, int, std::string_view) override {}
};
