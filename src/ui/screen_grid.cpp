/*
 * Fills, copies out and puts back rectangles of cells; fill and save clip the area to the grid,
 * and restore relies on the clipped area that save recorded.
 */
#include "ui/screen_grid.h"

void ScreenGrid::fill(const Rect& area, Cell cell) {
    const Rect r = intersection(area, bounds());
    for (int row = r.row; row < r.bottom(); ++row)
        for (int column = r.column; column < r.right(); ++column)
            at(row, column) = cell;
}

SavedArea ScreenGrid::save(const Rect& area) const {
    SavedArea saved{intersection(area, bounds()), {}};
    const Rect& r = saved.area;
    saved.cells.reserve(static_cast<std::size_t>(r.empty() ? 0 : r.height * r.width));
    for (int row = r.row; row < r.bottom(); ++row)
        for (int column = r.column; column < r.right(); ++column)
            saved.cells.push_back(at(row, column));
    return saved;
}

void ScreenGrid::restore(const SavedArea& saved) {
    const Rect& r = saved.area;
    // Cells carry no position, so this walk must visit rows and columns in the same order as save.
    auto cell = saved.cells.begin();
    for (int row = r.row; row < r.bottom(); ++row)
        for (int column = r.column; column < r.right(); ++column)
            at(row, column) = *cell++;
}
