// The asset folder the tests play: the repo's own, or $SLIME_ASSETS.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace test {

inline std::filesystem::path repoAssets() {
    const char* env = std::getenv("SLIME_ASSETS");
    return env && *env ? std::filesystem::path(env)
                       : std::filesystem::path(SLIME_SOURCE_DIR) / "assets";
}

}  // namespace test
