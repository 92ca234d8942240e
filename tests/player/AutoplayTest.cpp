// Every activity with an autoplay script can be played from the selection screen to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Reflect.h"
#include "player/Autoplay.h"
#include "player/Registration.h"
#include "tests/support/RepoAssets.h"

namespace player {
namespace {

using test::repoAssets;

TEST(Autoplay, EveryActivityPlaysToItsEnd) {
    const auto scenes = autoplayScenes(repoAssets());
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        // Each scene gets a registry of its own, filled before the run, so no scene leans on what
        // an earlier run left in it.
        eng::TypeRegistry types;
        registerAll(types);
        std::vector<std::string> lines;
        const RunReport report = autoplay(types, {scene, repoAssets(), {}}, {}, {},
                                          [&](const std::string& line) { lines.push_back(line); });
        EXPECT_EQ(report.exitCode, kExitPassed) << scene << ": " << report.message;
        // This is an ASSERT because back() on an empty vector is undefined; it ends the whole
        // test, so later scenes are not played.
        ASSERT_FALSE(lines.empty()) << scene;
        // One line is expected per step, so the last of 12 lines must contain "step 12 of 12"; a
        // run that stopped short would not match.
        EXPECT_NE(lines.back().find("step " + std::to_string(lines.size()) + " of " +
                                    std::to_string(lines.size())),
                  std::string::npos)
            << lines.back();
    }
}

TEST(Autoplay, NamesThatAreNotActivitiesAreRefused) {
    eng::TypeRegistry types;
    registerAll(types);
    // An unknown name, a path that climbs out of its folder, an absolute path and an empty name
    // must each end as malformed, with a message.
    for (const char* name : {"NoSuchSlime", "../scripts/app/selection_flow", "/etc/passwd", ""}) {
        const RunReport report =
            autoplay(types, {name, repoAssets(), {}}, {}, {}, [](const std::string&) {});
        EXPECT_EQ(report.exitCode, kExitMalformed) << name;
        EXPECT_FALSE(report.message.empty()) << name;
    }
}

}  // namespace
}  // namespace player
