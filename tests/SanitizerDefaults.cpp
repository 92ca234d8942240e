// Sanitizer settings built into the test binary, so they hold however the tests are started
// (ctest, by hand, under xvfb-run): ctest's per-test environment cannot carry option strings
// through test discovery. The leak suppressions are the entries of tests/lsan.supp: system
// libraries only (SDL's session-bus connection, Mesa's drivers); our own code is never listed.
extern "C" const char* __asan_default_options();
extern "C" const char* __ubsan_default_options();
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:"
           "detect_stack_use_after_return=1";
}

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n";
}
