// The sanitizers' runtime options, built into every executable of a VOSTREL_SANITIZE build (see
// vostrel_sanitizer_defaults in cmake/Vostrel.cmake). Any report ends the program with a failing
// exit code, so that a test (or a program a test starts) fails on it. Options given in
// ASAN_OPTIONS, UBSAN_OPTIONS or LSAN_OPTIONS override these one by one.

#define VOSTREL_SANITIZER_OPTIONS extern "C" __attribute__((visibility("default"), used)) const char*

// AddressSanitizer: stop at the first report with exit code 1; stack use after return and the
// order of static initialisation are checked as well.
VOSTREL_SANITIZER_OPTIONS __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:"
           "check_initialization_order=1:strict_init_order=1";
}

// UndefinedBehaviorSanitizer: the build does not recover (-fno-sanitize-recover=all); the stack
// of the report is printed.
VOSTREL_SANITIZER_OPTIONS __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

// LeakSanitizer: leaks in the system's libraries are suppressed (leaks.supp), never ours.
VOSTREL_SANITIZER_OPTIONS __lsan_default_options() {
    return "suppressions=" VOSTREL_LEAK_SUPPRESSIONS ":print_suppressions=0";
}
