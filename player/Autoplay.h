// `slime autoplay SCENE`: an activity played from the selection screen to its activity panel by
// its own input script (assets/scripts/autoplay/SCENE.json), telling where it is and taking a
// picture at each stage. The same scripts prove in CI that every activity can be finished.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "player/ScriptRunner.h"

namespace eng {
class TypeRegistry;
}

namespace player {

struct AutoplayOptions {
    std::string scene;                ///< the activity scene, e.g. "RollSlime"
    std::filesystem::path assetsDir;  ///< holds scenes/, resources/ and scripts/autoplay/
    std::filesystem::path outDir;     ///< where the stage pictures go; empty: none
};

/// The activities that have an autoplay script, in name order.
std::vector<std::string> autoplayScenes(const std::filesystem::path& assetsDir);

/// Plays the activity's script, printing "step i of n" lines to `progress`. `shooter` takes the
/// stage pictures (needed when outDir is set); `afterFrame` may show each frame in a window.
RunReport autoplay(eng::TypeRegistry& types, const AutoplayOptions& options, Shooter shooter,
                   std::function<void(eng::Runtime&)> afterFrame,
                   const std::function<void(const std::string&)>& progress);

}  // namespace player
