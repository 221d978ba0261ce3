/*
 * Feeds TerminalInput from pipes, so that the tests decide which bytes arrive together and which
 * apart. A test calls wait() to learn whether a key, a timeout or a wake-up came, and after a key
 * event take_input() to fetch it. The escape wait is short where a lone Esc must be settled and
 * long where a sequence must survive a pause. Mouse events come in by two ways, as reports among
 * the key bytes and from a separate MouseSource; the mapping of GPM reports is checked on its own,
 * without a pipe.
 */
#include <string_view>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ui/terminal/gpm_mouse.h"
#include "ui/terminal/terminal_input.h"

namespace {

using std::chrono::milliseconds;

// Keys typed into a pipe stand in for the terminal.
class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(m_keys), 0);
        ASSERT_EQ(::pipe(m_wake), 0);
    }
    void TearDown() override {
        // An entry of -1 is a pipe that was never made or an end that the test has closed itself.
        for (const int fd : {m_keys[0], m_keys[1], m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(::write(m_keys[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Blocks until something comes, so the bytes must be typed first. It is for keys only:
    // std::get throws if the event taken is a mouse event.
    Key next(TerminalInput& input) {
        EXPECT_EQ(input.wait(TerminalInput::forever), TerminalInput::Event::key);
        return key_from_pc_code(std::get<PcKeyCode>(input.take_input()));
    }
    TerminalInput make(milliseconds escape_wait) { return {m_keys[0], {}, escape_wait}; }

    int m_keys[2] = {-1, -1};
    int m_wake[2] = {-1, -1};
};

TEST_F(Input, KeysComeInTheOrderTyped) {
    TerminalInput input = make(milliseconds{20});
    // One write carries three keys: a plain character, the three-byte sequence of the up arrow,
    // and the carriage return after it.
    type("a\x1b[A\r");
    EXPECT_EQ(next(input), Key::character('a'));
    EXPECT_EQ(next(input), KeyKind::up);
    EXPECT_EQ(next(input), KeyKind::cr);
}

TEST_F(Input, ALoneEscIsAnsweredAfterTheEscapeWait) {
    TerminalInput input = make(milliseconds{20});
    type("\x1b");
    // The Esc has been read but is held back, as it may be the start of a sequence. In next() the
    // 20 ms run out with nothing following, and it becomes a key of its own even though the caller
    // waits forever.
    EXPECT_EQ(input.wait(milliseconds{0}), TerminalInput::Event::timeout);
    EXPECT_EQ(next(input), KeyKind::esc);
}

TEST_F(Input, ASequenceSplitAcrossReadsIsOneKey) {
    // Five seconds are far more than the test needs between its writes, so the escape wait cannot
    // run out in the middle of a sequence.
    TerminalInput input = make(milliseconds{5000});
    type("\x1b");
    // This wait makes the input read the Esc alone; without it both writes could arrive in a
    // single read and the split would not be tested.
    EXPECT_EQ(input.wait(milliseconds{0}), TerminalInput::Event::timeout);
    type("[B");
    EXPECT_EQ(next(input), KeyKind::down);
    type("\x1b");
    EXPECT_EQ(input.wait(milliseconds{0}), TerminalInput::Event::timeout);
    type("1");
    // Esc and a digit make a function key even when they come in separate reads.
    EXPECT_EQ(next(input), Key::fkey(1));
}

TEST_F(Input, BytesThatCameWhileTheProgramWasBusyFinishTheSequence) {
    TerminalInput input = make(milliseconds{20});
    type("\x1b");
    EXPECT_EQ(input.wait(milliseconds{0}), TerminalInput::Event::timeout);
    type("2");
    ::usleep(40'000); // busy past the escape wait before looking again
    // The 20 ms are long past, but the 2 already lies in the pipe. Pending bytes have to be read
    // before the Esc is given up as a lone key, or this would be Esc and then the character 2.
    EXPECT_EQ(next(input), Key::fkey(2));
}

TEST_F(Input, WaitingEndsWithTheTimeoutOrAWakeUp) {
    TerminalInput input = make(milliseconds{20});
    EXPECT_EQ(input.wait(milliseconds{10}, m_wake[0]), TerminalInput::Event::timeout);
    ASSERT_EQ(::write(m_wake[1], "x", 1), 1);
    // The byte is in the wake pipe before the wait begins, so waiting forever returns at once
    // although no key was typed.
    EXPECT_EQ(input.wait(TerminalInput::forever, m_wake[0]), TerminalInput::Event::wakeup);
}

TEST_F(Input, TheEndOfInputIsReported) {
    TerminalInput input = make(milliseconds{20});
    type("q");
    ::close(m_keys[1]);
    // Keeps TearDown from closing the number a second time, when it might already belong to
    // another file.
    m_keys[1] = -1;
    // What was typed before the end is still delivered; the exception comes only when nothing is
    // left to read.
    EXPECT_EQ(next(input), Key::character('q'));
    EXPECT_THROW(input.wait(TerminalInput::forever), TerminalClosed);
}

TEST_F(Input, AMouseReportCutBetweenReadsIsOneEvent) {
    KeyParserOptions options;
    options.mouse = MouseMode::on;
    TerminalInput input(m_keys[0], options, milliseconds{5000});
    // The cut falls inside the column number: the whole report is ESC [ < 0 ; 12 ; 3 M. Columns
    // and rows count from 1 there and from 0 in a MouseEvent, which names the row first, so column
    // 12, row 3 becomes {2, 11}. The z after it proves that no byte of the report is left over or
    // swallowed.
    type("\x1b[<0;1");
    EXPECT_EQ(input.wait(milliseconds{0}), TerminalInput::Event::timeout);
    type("2;3Mz");
    ASSERT_EQ(input.wait(TerminalInput::forever), TerminalInput::Event::key);
    EXPECT_EQ(std::get<MouseEvent>(input.take_input()), MouseEvent::click({2, 11}));
    EXPECT_EQ(next(input), Key::character('z'));
}

// A second source of mouse events, as the console's mouse server is: a pipe whose every byte is
// a click in the cell of its row, and which closes itself at its end.
class PipeMouse final : public MouseSource {
  public:
    explicit PipeMouse(int fd) : m_fd(fd) {}
    int fd() const override { return m_fd; }
    // Takes one byte per call, so it may be called only when the descriptor is readable, or it
    // would block. The end of the pipe adds no event and sets the descriptor to -1, which marks
    // the source as ended.
    void read_events(std::deque<TerminalEvent>& events) override {
        char byte = 0;
        if (::read(m_fd, &byte, 1) != 1) {
            m_fd = -1;
            return;
        }
        // The byte is a digit: '3' gives a click in row 3, column 0.
        events.emplace_back(MouseEvent::click({byte - '0', 0}));
    }

  private:
    int m_fd;
};

TEST_F(Input, EventsOfAMouseSourceComeBetweenTheKeys) {
    // This pipe does not belong to the fixture, so the test closes both ends itself.
    int mouse[2];
    ASSERT_EQ(::pipe(mouse), 0);
    PipeMouse source(mouse[0]);
    TerminalInput input(m_keys[0], {}, milliseconds{20}, &source);
    ASSERT_EQ(::write(mouse[1], "3", 1), 1);
    ASSERT_EQ(input.wait(TerminalInput::forever), TerminalInput::Event::key);
    EXPECT_EQ(std::get<MouseEvent>(input.take_input()), MouseEvent::click({3, 0}));
    // A source that has ended is not watched any more: it cannot make the wait spin.
    ::close(mouse[1]);
    type("k");
    EXPECT_EQ(next(input), Key::character('k'));
    // With the source at its end, a closed pipe would count as readable all the time; the wait
    // must still last until its timeout.
    EXPECT_EQ(input.wait(milliseconds{30}), TerminalInput::Event::timeout);
    EXPECT_EQ(source.fd(), -1);
    ::close(mouse[0]);
}

TEST(GpmReports, BecomeMouseEvents) {
    struct Case {
        GpmReport report;
        std::optional<MouseEvent> event;
    };
    constexpr int left = 4, middle = 2, right = 1, wheel_up = 16, press = 4, release = 8, move = 1;
    // GPM counts from 1 and names the column before the row, so 10, 5 becomes {4, 9}. A wheel turn
    // may come as the sign of the last field or as a button bit. Moving with a button held, a
    // press without a button and a column of 0 give no event.
    const Case cases[] = {
        {{left, press, 10, 5, 0}, MouseEvent::click({4, 9})},
        {{left, release, 10, 5, 0}, MouseEvent{{4, 9}, MouseButton::left, MouseAction::release}},
        {{right, press, 1, 1, 0}, MouseEvent{{0, 0}, MouseButton::right, MouseAction::press}},
        {{middle, press, 80, 25, 0}, MouseEvent{{24, 79}, MouseButton::middle}},
        {{0, move, 10, 5, 1}, MouseEvent::wheel({4, 9}, MouseAction::wheel_up)},
        {{0, move, 10, 5, -1}, MouseEvent::wheel({4, 9}, MouseAction::wheel_down)},
        {{wheel_up, press, 10, 5, 0}, MouseEvent::wheel({4, 9}, MouseAction::wheel_up)},
        {{left, move, 10, 5, 0}, std::nullopt},
        {{0, press, 10, 5, 0}, std::nullopt},
        {{left, press, 0, 5, 0}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mouse_event_of(c.report), c.event)
            << c.report.held << " " << c.report.kind << " " << c.report.wheel;
}

} // namespace
