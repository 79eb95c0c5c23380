#include <gtest/gtest.h>

#include "compare.h"

TEST(Compare, AbsentObjectsAreNotIdentical) { EXPECT_FALSE(CCompare::IsIdentical(nullptr, nullptr)); }
