// In the sanitizer builds a memory error or undefined behaviour ends the program with a code
// of its own, never one a run of `slime` gives (0 to 2), so no harness mistakes it for a
// failed step.
#include <gtest/gtest.h>

#include <climits>

#include "player/ScriptRunner.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSanitizerExit = 86;

TEST(SanitizerExit, AMemoryErrorHasItsOwnExitCode) {
    static_assert(kSanitizerExit > player::kExitMalformed);
    EXPECT_EXIT(
        {
            volatile int* p = new int[2];
            volatile int past = 2;  // one past the end, hidden from the compiler's own check
            p[past] = 1;
            delete[] p;
        },
        ::testing::ExitedWithCode(kSanitizerExit), "");
}

TEST(SanitizerExit, UndefinedBehaviourHasItsOwnExitCode) {
    EXPECT_EXIT(
        {
            volatile int big = INT_MAX;
            volatile int sum = big + 1;  // signed overflow
            (void)sum;
        },
        ::testing::ExitedWithCode(kSanitizerExit), "signed integer overflow");
}
#endif

}  // namespace
