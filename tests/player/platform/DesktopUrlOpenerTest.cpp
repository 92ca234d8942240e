// The desktop's link opener starts the handler as a child process with the URL as its one
// argument, and says whether it could be started.
#include <gtest/gtest.h>

#include "player/platform/DesktopUrlOpener.h"

namespace {

TEST(DesktopUrlOpener, ReportsWhetherTheHandlerCouldBeStarted) {
    using player::platform::DesktopUrlOpener;
    // Stand-in programs: the real desktop handler would open a browser.
    EXPECT_TRUE(DesktopUrlOpener("true").open("https://slime.example"));
    EXPECT_FALSE(DesktopUrlOpener("slime-workshop-no-such-handler").open("https://slime.example"));
}

}  // namespace
