// Sanitizer settings built into the sanitizer builds of the test binary and of `slime`, so they
// hold however a program is started (ctest, by hand, under xvfb-run, by a harness): ctest's
// per-test environment cannot carry option strings through test discovery.
// - A sanitizer report exits with kSanitizerExit (86), a code no run of `slime` gives
//   otherwise (0 to 2), so no harness takes a memory error for a failed step.
// - The leak suppressions are the entries of lsan.supp beside this file: system libraries only
//   (SDL's session-bus connection, Mesa's drivers); our own code is never listed.
// - Mesa's software rasteriser draws on the calling thread: its worker threads, still running
//   when the leak check stops the world at exit, made that check crash now and then. For the
//   same reason its shader cache is off: the cache writes from a thread of its own, which the
//   leak check at exit could still catch mid-write.
// - Dynamic thread-local blocks are not tracked (intercept_tls_get_addr=0): this runtime's
//   record of them, on this C library, now and then held a block with a bogus start (its log
//   said "DTLS 12 at 0x25ae-0x18000036b0"), and the leak check at exit faulted scanning it.
//   Nothing of ours keeps heap memory reachable only from such a block.
#include <cstdlib>

extern "C" const char* __asan_default_options();
extern "C" const char* __ubsan_default_options();
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:"
           "detect_stack_use_after_return=1:exitcode=86:intercept_tls_get_addr=0";
}

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:exitcode=86";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n";
}

namespace {
// Before main, so before any GL context; a value the user set stays.
[[maybe_unused]] const int kSingleThreadedSoftwareGl = ::setenv("LP_NUM_THREADS", "0", 0);
[[maybe_unused]] const int kNoShaderCacheThread = ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}  // namespace
