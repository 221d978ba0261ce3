#pragma once

#include <algorithm>

// Rows and columns count from 0 at the top left.
struct Position {
    int row = 0;
    int column = 0;
    friend constexpr bool operator==(const Position&, const Position&) = default;
};

struct Size {
    int rows = 0;
    int columns = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int row = 0;
    int column = 0;
    int height = 0;
    int width = 0;

    constexpr bool empty() const { return height <= 0 || width <= 0; }
    constexpr int bottom() const { return row + height; }  // one past the last row
    constexpr int right() const { return column + width; } // one past the last column
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Whether the position lies within the rectangle.
constexpr bool contains(const Rect& r, Position p) {
    return p.row >= r.row && p.row < r.bottom() && p.column >= r.column && p.column < r.right();
}

// The part of a that lies within b (empty when they do not meet).
constexpr Rect intersection(const Rect& a, const Rect& b) {
    const int top = std::max(a.row, b.row);
    const int left = std::max(a.column, b.column);
    const int bottom = std::min(a.bottom(), b.bottom());
    const int right = std::min(a.right(), b.right());
    if (bottom <= top || right <= left)
        return {top, left, 0, 0};
    return {top, left, bottom - top, right - left};
}
