/* A shared library that is no test agent: it lacks the entry point. */
int NotAnAgent(void) { return 0; }
