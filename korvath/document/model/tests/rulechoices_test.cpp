// The rule kinds a rule's drop-down enables, by its ends.
#include <gtest/gtest.h>

#include "rulechoices.h"

TEST(RuleChoices, EnabledByTheRulesEnds) {
    struct Case { bool dest; bool destBO; std::vector<bool> sources; std::set<int> enabled; };
    // Without a destination nothing is enabled, whatever the sources; with one, 506 always is. 500
    // needs two or more sources. 504 needs destBO and at least one source, with every source flag
    // true: a single false among them removes it.
    const Case cases[] = {
        {false, false, {}, {}},
        {false, false, {false, false}, {}},
        {true, false, {}, {508, 506}},
        {true, true, {}, {508, 506}},
        {true, false, {false}, {506, 501, 502}},
        {true, true, {true}, {506, 504}},
        {true, true, {false}, {506}},
        {true, false, {true}, {506}},
        {true, false, {false, false}, {500, 506}},
        {true, true, {true, true, true}, {500, 506, 504}},
        {true, true, {true, false}, {500, 506}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnabledRuleChoices(c.dest, c.destBO, c.sources), c.enabled)
            << c.dest << c.destBO << c.sources.size();
}
