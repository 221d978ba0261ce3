#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "store/fatal_error.h"
#include "support/scripted_terminal.h"
#include "ui/screen.h"

// A screen on a scripted terminal, where the window tests start.
class ScreenFixture : public ::testing::Test {
  protected:
    // The number of the fatal error the action raises; 0 when it raises none.
    static int error_number(const std::function<void()>& action) {
        try {
            action();
        } catch (const FatalError& error) {
            return error.number();
        }
        return 0;
    }

    ScriptedTerminal terminal;
    Screen screen{terminal};
};
