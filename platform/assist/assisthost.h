#pragma once
// The program's side of the test agent's interface, for C++ callers beyond the QAP_* functions.

#include <string>

#include "assist.h"

namespace assist {

// True while an agent is loaded.
bool IsAgentLoaded();
// Why the last QAP_InitializeV found no agent ("" when it found one or the variable was unset).
std::string LastError();
// Runs the work the agent posted while no wx application object existed.
void RunPosted();

}  // namespace assist
