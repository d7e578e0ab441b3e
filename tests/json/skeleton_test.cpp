// Keeps the test wiring honest until the first layer brings tests of its own.
#include <gtest/gtest.h>

TEST(Skeleton, TestBinaryRuns) { SUCCEED(); }
