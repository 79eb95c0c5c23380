// The stand-in agent's Tcl interpreter, driven without the ORB: a command string that runs past
// the time limit is stopped with a message, and the next one runs.
#include <gtest/gtest.h>

#include "agent.h"

TEST(AgentTcl, CommandsPastTheTimeLimitAreStoppedAndTheNextOneRuns) {
    Tcl_FindExecutable(nullptr);
    CAgent agent;
    agent.SetTimeLimit(std::chrono::milliseconds(300));
    struct Case { const char* what; const char* command; };
    for (const Case& c : {Case{"an empty loop", "while 1 {}"},
                          Case{"a loop of commands", "set n 0; while 1 {incr n}"},
                          Case{"a procedure calling itself in a loop",
                               "proc spin {} {while 1 {spin2}}; proc spin2 {} {set x 1}; spin"},
                          Case{"a wait", "after 600000"}}) {
        try {
            agent.Execute(c.command);
            ADD_FAILURE() << c.what << " was not stopped";
        } catch (const IdlProbeletStubs::ITclException& e) {
            EXPECT_STREQ(e.errorText.in(),
                         "Tcl ERROR: the command ran longer than 0.3 seconds and was stopped")
                << c.what;
        }
        EXPECT_NO_THROW(agent.Execute("set y 2")) << c.what;
    }
    // A refused command still says why.
    try {
        agent.Execute("nosuch 1");
        ADD_FAILURE() << "an unknown command ran";
    } catch (const IdlProbeletStubs::ITclException& e) {
        EXPECT_STREQ(e.errorText.in(), "Tcl ERROR: invalid command name \"nosuch\"");
    }
}
