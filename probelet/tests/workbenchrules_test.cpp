#include <gtest/gtest.h>

#include "workbenchrules.h"

TEST(WorkbenchRules, EmptyNameHoldsNoForbiddenCharacter) {
    EXPECT_TRUE(ProbeletRules::IsValidVariableName(""));
}
