/*
 * Compares the command texts that ProbeletTcl builds with the exact Tcl expected; no interpreter
 * runs. One table takes plain values, which must appear unquoted, and the other takes values with
 * characters special to Tcl, which must each remain a single word.
 */
#include <gtest/gtest.h>

#include "tclcommand.h"

namespace {

struct Case {
    wxString built, expected;
};

TEST(ProbeletTcl, PlainValuesGiveTheCommandsAsWritten) {
    // In the BatchSend row the second number is a limit that is not reached: 10 and 15 send the
    // Ids 10 to 14, five events.
    const Case cases[] = {
        {ProbeletTcl::ModeSync(0), "mode sync 0"},
        {ProbeletTcl::SetFromObject("Customer_0"), "set Customer_0 [bo createBO]"},
        {ProbeletTcl::CopyVariable("b", "a"), "set b $a"},
        {ProbeletTcl::Unset("Customer_0"), "unset Customer_0"},
        {ProbeletTcl::EventTrigger("c1"), "event trigger $c1"},
        {ProbeletTcl::CollabCall("OrderSync", "c1"), "collab call OrderSync $c1"},
        {ProbeletTcl::BatchSend(10, 15, "Customer", "Id"),
         "for {set i 10 } {$i < 15} {incr i } { event trigger [bo create Customer Create Id $i] }"},
        {ProbeletTcl::Response("noneed"), "response noneed"},
        {ProbeletTcl::RequestAccept(), "request accept"},
        {ProbeletTcl::CreateObject("c1", "Customer", "Create"), "set c1 [bo create Customer Create]"},
        {ProbeletTcl::SetAttr("response", "Address.City", "Paris"),
         "bo setattr $response Address.City Paris"},
        {ProbeletTcl::SetAttrCreate("c1", "Address", "Address", "Create"),
         "bo setattr $c1 Address [bo create Address Create]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

TEST(ProbeletTcl, ValuesNeverChangeWhatTheCommandDoes) {
    // Unquoted, a blank would split a word, a semicolon or newline would end the command, and [ or
    // $ would start a substitution; braces prevent all of these. A lone { cannot be braced,
    // because the braces would not balance, so it gets a backslash. Where $name would read the
    // wrong variable, as with "a b", the value is fetched by [set {a b}].
    const Case cases[] = {
        {ProbeletTcl::Unset("a b"), "unset {a b}"},
        {ProbeletTcl::Unset("x; exit"), "unset {x; exit}"},
        {ProbeletTcl::Unset("[exit]"), "unset {[exit]}"},
        {ProbeletTcl::Unset("$x"), "unset {$x}"},
        {ProbeletTcl::Unset("{"), "unset \\{"},
        {ProbeletTcl::EventTrigger("a b"), "event trigger [set {a b}]"},
        {ProbeletTcl::EventTrigger("a(1)"), "event trigger [set a(1)]"},
        {ProbeletTcl::CollabCall("x] [exit", "c"), "collab call {x] [exit} $c"},
        {ProbeletTcl::SetAttr("v", "Name", "a;b [c] $d"), "bo setattr $v Name {a;b [c] $d}"},
        {ProbeletTcl::Response("x\nexit"), "response {x\nexit}"},
        {ProbeletTcl::SetAttrCreate("v", "A b", "[D]", "x;y"),
         "bo setattr $v {A b} [bo create {[D]} {x;y}]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

}  // namespace
