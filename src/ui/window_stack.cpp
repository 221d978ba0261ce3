/*
 * Keeps the open windows in a vector from bottom to top and draws them on a shared grid, where
 * each window stores the cells it covered when it was put down. Those stores fit only the present
 * order, so to change a window in the middle, lift() takes it and the ones above it off from the
 * top down, the vector is changed, and place() puts windows back upwards with fresh stores. The
 * list of images must be changed in step with the vector, because place() pairs the two by index.
 */
#include "ui/window_stack.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "text/code_page.h"

Rect Window::inside() const {
    if (!framed())
        return outer;
    return {outer.row + 1, outer.column + 1, std::max(0, outer.height - 2),
            std::max(0, outer.width - 2)};
}

Window& WindowStack::open(int number, Attribute screen_attribute, Attribute frame_attribute,
                          std::string title, Rect outer) {
    Window window;
    window.id = m_next_id++;
    window.number = number;
    window.screen_attribute = screen_attribute;
    window.frame_attribute = frame_attribute;
    window.title = std::move(title);
    window.outer = intersection(outer, ScreenGrid::bounds());
    window.beneath = m_grid.save(window.outer);
    m_windows.push_back(std::move(window));
    paint_empty(m_windows.back());
    // The reference goes into the vector: a later open() can move the windows elsewhere and leave
    // it dangling.
    return m_windows.back();
}

void WindowStack::remove(std::uint64_t id, RestoreScreen restore) {
    const std::size_t p = position(id);
    // The cells stay as they are, so what the windows above have saved still matches the grid and
    // nothing is lifted.
    if (restore == RestoreScreen::no) {
        m_windows.erase(m_windows.begin() + static_cast<std::ptrdiff_t>(p));
        return;
    }
    std::vector<SavedArea> images = lift(p);
    m_windows.erase(m_windows.begin() + static_cast<std::ptrdiff_t>(p));
    images.erase(images.begin());
    place(p, images);
}

void WindowStack::raise(std::uint64_t id) {
    const std::size_t p = position(id);
    if (p + 1 == m_windows.size())
        return;
    std::vector<SavedArea> images = lift(p);
    std::rotate(m_windows.begin() + static_cast<std::ptrdiff_t>(p),
                m_windows.begin() + static_cast<std::ptrdiff_t>(p) + 1, m_windows.end());
    // Both lists turn alike: raising B in A B C D gives A C D B, and the images B C D become C D
    // B.
    std::rotate(images.begin(), images.begin() + 1, images.end());
    place(p, images);
}

void WindowStack::move(std::uint64_t id, Rect outer) {
    const std::size_t p = position(id);
    std::vector<SavedArea> images = lift(p);
    Window& window = m_windows[p];
    window.outer = intersection(outer, ScreenGrid::bounds());
    // Must come after lift(), when the grid shows just the windows further down. The moved
    // window's old image is dropped, so its contents have to be drawn again by the caller.
    window.beneath = m_grid.save(window.outer);
    paint_empty(window);
    const Rect in = window.inside();
    // Keeps the cursor inside a smaller window: column 50 goes to 39 when the inside is 40 wide,
    // and to 0 when it has no width.
    window.cursor.row = std::clamp(window.cursor.row, 0, std::max(0, in.height - 1));
    window.cursor.column = std::clamp(window.cursor.column, 0, std::max(0, in.width - 1));
    images.erase(images.begin());
    place(p + 1, images);
}

Window* WindowStack::find(std::uint64_t id) {
    const auto it = std::find_if(m_windows.begin(), m_windows.end(),
                                 [id](const Window& w) { return w.id == id; });
    return it == m_windows.end() ? nullptr : &*it;
}

const Window* WindowStack::find(std::uint64_t id) const {
    return const_cast<WindowStack*>(this)->find(id);
}

const Window* WindowStack::find_number(int number) const {
    const auto it = std::find_if(m_windows.rbegin(), m_windows.rend(),
                                 [number](const Window& w) { return w.number == number; });
    return it == m_windows.rend() ? nullptr : &*it;
}

const Window* WindowStack::below(std::uint64_t id) const {
    const std::size_t p = position(id);
    return p == 0 ? nullptr : &m_windows[p - 1];
}

namespace {

// Writes the text centred between the corners of a frame line, cut to fit.
void paint_centred(ScreenGrid& grid, const Rect& r, int row, const std::string& text, Attribute a) {
    // The callers make sure that r.width is at least 2. For a width of 12 and 5 characters, room
    // is 10 and start is r.column + 3: two cells free on the left, three on the right.
    const int room = r.width - 2;
    const int length = std::min(room, static_cast<int>(text.size()));
    const int start = r.column + 1 + (room - length) / 2;
    for (int i = 0; i < length; ++i)
        grid.at(row, start + i) =
            Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), a};
}

} // namespace

void WindowStack::paint_empty(const Window& window) {
    const Rect& r = window.outer;
    m_grid.fill(r, Cell{' ', window.screen_attribute});
    if (!window.framed() || r.height < 2 || r.width < 2)
        return;
    const Attribute a = window.frame_attribute;
    for (int column = r.column + 1; column < r.right() - 1; ++column)
        m_grid.at(r.row, column) = Cell{pc_box::horizontal, a};
    for (int row = r.row + 1; row < r.bottom() - 1; ++row) {
        m_grid.at(row, r.column) = Cell{pc_box::vertical, a};
        m_grid.at(row, r.right() - 1) = Cell{pc_box::vertical, a};
    }
    m_grid.at(r.row, r.column) = Cell{pc_box::top_left, a};
    m_grid.at(r.row, r.right() - 1) = Cell{pc_box::top_right, a};
    m_grid.at(r.bottom() - 1, r.column) = Cell{pc_box::bottom_left, a};
    m_grid.at(r.bottom() - 1, r.right() - 1) = Cell{pc_box::bottom_right, a};
    paint_centred(m_grid, r, r.row, window.title, a);
    paint_footer(window);
}

void WindowStack::paint_footer(const Window& window) {
    const Rect& r = window.outer;
    if (!window.framed() || r.height < 2 || r.width < 2)
        return;
    const Attribute a = window.frame_attribute;
    // Draws the line anew first, so that a shorter footer leaves nothing of a longer one.
    for (int column = r.column + 1; column < r.right() - 1; ++column)
        m_grid.at(r.bottom() - 1, column) = Cell{pc_box::horizontal, a};
    paint_centred(m_grid, r, r.bottom() - 1, window.footer, a);
}

void WindowStack::set_footer(std::uint64_t id, std::string footer) {
    Window& window = m_windows[position(id)];
    window.footer = std::move(footer);
    paint_footer(window);
}

std::size_t WindowStack::position(std::uint64_t id) const {
    const auto it = std::find_if(m_windows.begin(), m_windows.end(),
                                 [id](const Window& w) { return w.id == id; });
    assert(it != m_windows.end());
    return static_cast<std::size_t>(it - m_windows.begin());
}

std::vector<SavedArea> WindowStack::lift(std::size_t first) {
    std::vector<SavedArea> images(m_windows.size() - first);
    // Counts down without j passing below zero, and does nothing when first is the size. Going top
    // first, each window is whole when saved, since those above it are already off.
    for (std::size_t j = m_windows.size(); j-- > first;) {
        images[j - first] = m_grid.save(m_windows[j].outer);
        m_grid.restore(m_windows[j].beneath);
    }
    return images;
}

void WindowStack::place(std::size_t first, std::vector<SavedArea>& images) {
    for (std::size_t j = first; j < m_windows.size(); ++j) {
        // Saved before the image goes on and after the windows further down are back, as a later
        // lift() will uncover them.
        m_windows[j].beneath = m_grid.save(m_windows[j].outer);
        m_grid.restore(images[j - first]);
    }
}
