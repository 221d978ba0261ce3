#pragma once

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
    constexpr bool contains(Position p) const {
        return p.row >= row && p.row < bottom() && p.column >= column && p.column < right();
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The part of a that lies within b (empty when they do not meet).
constexpr Rect intersection(const Rect& a, const Rect& b) {
    const int top = a.row > b.row ? a.row : b.row;
    const int left = a.column > b.column ? a.column : b.column;
    const int bottom = a.bottom() < b.bottom() ? a.bottom() : b.bottom();
    const int right = a.right() < b.right() ? a.right() : b.right();
    if (bottom <= top || right <= left)
        return {top, left, 0, 0};
    return {top, left, bottom - top, right - left};
}
