#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ui/attribute.h"
#include "ui/geometry.h"

// One character cell of the text screen: a PC character byte and its attribute.
struct Cell {
    std::uint8_t character = ' ';
    Attribute attribute = normal_attribute;
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

// A copy of the cells of a rectangle, taken to be put back later.
struct SavedArea {
    Rect area;
    std::vector<Cell> cells; // row by row
};

// The 80 x 25 PC text screen in memory. Positions are screen positions; every operation clips to
// the screen, so rectangles partly outside it are safe.
class ScreenGrid {
  public:
    static constexpr int rows = 25;
    static constexpr int columns = 80;
    static constexpr Rect bounds() { return {0, 0, rows, columns}; }

    // Precondition: the position lies on the screen.
    Cell& at(int row, int column) { return m_cells[index(row, column)]; }
    const Cell& at(int row, int column) const { return m_cells[index(row, column)]; }
    Cell& at(Position p) { return at(p.row, p.column); }
    const Cell& at(Position p) const { return at(p.row, p.column); }

    void fill(const Rect& area, Cell cell);
    SavedArea save(const Rect& area) const;
    void restore(const SavedArea& saved);

    friend bool operator==(const ScreenGrid&, const ScreenGrid&) = default;

  private:
    static constexpr int index(int row, int column) { return row * columns + column; }
    std::array<Cell, static_cast<std::size_t>(rows* columns)> m_cells{};
};
