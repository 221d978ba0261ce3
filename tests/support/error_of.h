#pragma once

#include <gtest/gtest.h>

#include "store/fatal_error.h"

// Runs the call and gives the FatalError it threw; a call that throws none fails the test.
template <class Call> FatalError error_of(Call call) {
    try {
        call();
    } catch (const FatalError& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return FatalError(0, "none");
}
