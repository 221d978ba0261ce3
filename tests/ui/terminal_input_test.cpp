#include <string_view>

#include <gtest/gtest.h>
#include <unistd.h>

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
        for (const int fd : {m_keys[0], m_keys[1], m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(::write(m_keys[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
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
    type("a\x1b[A\r");
    EXPECT_EQ(next(input), Key::character('a'));
    EXPECT_EQ(next(input), KeyKind::up);
    EXPECT_EQ(next(input), KeyKind::cr);
}

TEST_F(Input, ALoneEscIsAnsweredAfterTheEscapeWait) {
    TerminalInput input = make(milliseconds{20});
    type("\x1b");
    EXPECT_EQ(input.wait(milliseconds{0}), TerminalInput::Event::timeout);
    EXPECT_EQ(next(input), KeyKind::esc);
}

TEST_F(Input, ASequenceSplitAcrossReadsIsOneKey) {
    TerminalInput input = make(milliseconds{5000});
    type("\x1b");
    EXPECT_EQ(input.wait(milliseconds{0}), TerminalInput::Event::timeout);
    type("[B");
    EXPECT_EQ(next(input), KeyKind::down);
    type("\x1b");
    EXPECT_EQ(input.wait(milliseconds{0}), TerminalInput::Event::timeout);
    type("1");
    EXPECT_EQ(next(input), Key::fkey(1));
}

TEST_F(Input, BytesThatCameWhileTheProgramWasBusyFinishTheSequence) {
    TerminalInput input = make(milliseconds{20});
    type("\x1b");
    EXPECT_EQ(input.wait(milliseconds{0}), TerminalInput::Event::timeout);
    type("2");
    ::usleep(40'000); // busy past the escape wait before looking again
    EXPECT_EQ(next(input), Key::fkey(2));
}

TEST_F(Input, WaitingEndsWithTheTimeoutOrAWakeUp) {
    TerminalInput input = make(milliseconds{20});
    EXPECT_EQ(input.wait(milliseconds{10}, m_wake[0]), TerminalInput::Event::timeout);
    ASSERT_EQ(::write(m_wake[1], "x", 1), 1);
    EXPECT_EQ(input.wait(TerminalInput::forever, m_wake[0]), TerminalInput::Event::wakeup);
}

TEST_F(Input, TheEndOfInputIsReported) {
    TerminalInput input = make(milliseconds{20});
    type("q");
    ::close(m_keys[1]);
    m_keys[1] = -1;
    EXPECT_EQ(next(input), Key::character('q'));
    EXPECT_THROW(input.wait(TerminalInput::forever), TerminalClosed);
}

} // namespace
