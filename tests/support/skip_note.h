// The last line of a test runner whose cases all passed but some skipped:
// ctest shows such a run as skipped (SKIP_REGULAR_EXPRESSION in
// tests/CMakeLists.txt). A run with a failure never prints it, so a skip
// cannot hide a failure, as gtest's own "[  SKIPPED ]" lines would.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

inline int NoteSkips(int result)
{
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.failed_test_count() == 0 && run.skipped_test_count() > 0) {
        std::printf("Skipped, none failed: %d\n", run.skipped_test_count());
    }
    return result;
}
