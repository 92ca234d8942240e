// `slime check`: every scene, the build list, every prefab and resource description and every
// input script of an asset folder read and checked as the game would, without playing them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace eng {
class TypeRegistry;
}

namespace player {

struct CheckReport {
    int scenes = 0, resources = 0, scripts = 0;
    std::vector<std::string> problems;  ///< one line each, naming the file and the place
};

/// Checks the asset folder `assetsDir` against the registered types.
CheckReport checkAssets(eng::TypeRegistry& types, const std::filesystem::path& assetsDir);

}  // namespace player
