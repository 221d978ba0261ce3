#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/attribute.h"
#include "ui/geometry.h"
#include "ui/screen_grid.h"

// Whether taking a window away puts back the screen beneath it.
enum class RestoreScreen { no, yes };

// One open window. Windows are told apart by `id`; several windows may share a number (the
// menu bar, its curtain and a help window can all be window 81 at once).
struct Window {
    std::uint64_t id = 0;
    int number = 0;
    Attribute screen_attribute = normal_attribute;
    Attribute frame_attribute = 0; // 0: no frame
    std::string title;             // PC text
    std::string footer;            // PC text, centred in the frame's bottom line
    Rect outer;                    // on the screen, frame included
    Position cursor;               // relative to the inside
    SavedArea beneath;             // the screen under `outer` when the window was put there

    bool framed() const { return frame_attribute != 0; }
    // The part inside the frame (all of `outer` without one).
    Rect inside() const;
};

// The open windows in stacking order, the last one on top, drawn on a grid. Each window keeps
// the cells it covers, so taking any window away, or moving one to the top, leaves every other
// window and the screen beneath exactly as they were. Used by Screen; not an interface of its
// own.
class WindowStack {
  public:
    explicit WindowStack(ScreenGrid& grid) : m_grid(grid) {}

    const std::vector<Window>& windows() const { return m_windows; }
    std::size_t size() const { return m_windows.size(); }

    // Clips `outer` to the screen, saves what lies beneath, clears it with the screen attribute
    // and draws the frame. The new window goes on top.
    Window& open(int number, Attribute screen_attribute, Attribute frame_attribute,
                 std::string title, Rect outer);
    // Takes the window away; with RestoreScreen::yes the cells it covered show what lay beneath
    // it again, with RestoreScreen::no they keep showing its contents.
    void remove(std::uint64_t id, RestoreScreen restore);
    // Gives the window a new footer and draws its frame's bottom line afresh.
    void set_footer(std::uint64_t id, std::string footer);
    // Moves the window to the top, bringing back what other windows covered of it.
    void raise(std::uint64_t id);
    // Gives the window a new place and size (clipped to the screen) and clears it afresh.
    void move(std::uint64_t id, Rect outer);

    Window* find(std::uint64_t id);
    const Window* find(std::uint64_t id) const;
    // The topmost window with the number, or nullptr.
    const Window* find_number(int number) const;
    // The window directly beneath the given one in the stack, or nullptr.
    const Window* below(std::uint64_t id) const;

  private:
    // Clears the window's rectangle and draws its frame, title and footer.
    void paint_empty(const Window& window);
    // The frame's bottom line between its corners, with the footer.
    void paint_footer(const Window& window);
    std::size_t position(std::uint64_t id) const;
    // Takes the windows from `first` to the top off the screen, top first, and returns what each
    // of them showed.
    std::vector<SavedArea> lift(std::size_t first);
    // Puts windows back on the screen in stack order, each saving what it now covers.
    void place(std::size_t first, std::vector<SavedArea>& images);

    ScreenGrid& m_grid;
    std::vector<Window> m_windows;
    std::uint64_t m_next_id = 1;
};
