// A test that only skips itself. Registered as expected to fail: it proves
// that a skipped GoogleTest fails the run instead of passing silently.
#include <gtest/gtest.h>

TEST(SkipRule, ASkippedTestFailsTheRun) { GTEST_SKIP() << "skipped on purpose"; }
