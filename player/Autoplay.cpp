/*
 * Plays one scene's input script and reports on its progress. It checks the scene name, finds the
 * script and prepares the picture folder before anything runs, and a failure there returns a
 * malformed-input report. The script runner then does the playing and calls back after a step,
 * where the progress line is built and, at chosen steps, a picture is taken.
 */
#include "player/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/data/FileSceneProvider.h"

namespace player {

namespace fs = std::filesystem;

std::vector<std::string> autoplayScenes(const fs::path& assetsDir) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(assetsDir / "scripts" / "autoplay", ec)) {
        if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified, so sorting keeps the listing stable.
    std::sort(out.begin(), out.end());
    return out;
}

RunReport autoplay(eng::TypeRegistry& types, const AutoplayOptions& options, Shooter shooter,
                   std::function<void(eng::Runtime&)> afterFrame,
                   const std::function<void(const std::string&)>& progress) {
    // The scene name picks a file: only a plain name may do that.
    if (!eng::data::isSafeRelativeName(options.scene) ||
        options.scene.find('/') != std::string::npos) {
        return {kExitMalformed, "\"" + options.scene + "\" is not an activity name"};
    }
    const fs::path script = options.assetsDir / "scripts" / "autoplay" / (options.scene + ".json");
    std::error_code missing;
    // The error code makes a path that can't be examined count as missing, and the report then
    // names the scripts that do exist.
    if (!fs::is_regular_file(script, missing)) {
        std::string known;
        for (const auto& s : autoplayScenes(options.assetsDir))
            known += (known.empty() ? "" : ", ") + s;
        return {kExitMalformed,
                "no autoplay for \"" + options.scene + "\" (there is: " + known + ")"};
    }
    if (!options.outDir.empty()) {
        std::error_code ec;
        // A folder that already exists is no error.
        fs::create_directories(options.outDir, ec);
        if (ec) return {kExitMalformed, options.outDir.string() + ": " + ec.message()};
    }

    // Pictures are taken where the player would look: after each action and at the end.
    static const std::set<std::string> stages = {"tap",  "click", "press", "release",
                                                 "hold", "drag",  "until"};
    int picture = 0;
    RunOptions run;
    run.assetsDir = options.assetsDir;
    run.shooter = shooter;
    run.afterFrame = std::move(afterFrame);
    // Captures locals and parameters by reference, so the runner must not outlive this call.
    run.afterStep = [&](std::size_t index, std::size_t count, const std::string& keyword,
                        StepContext& context) {
        std::string line = options.scene + ": step " + std::to_string(index) + " of " +
                           std::to_string(count) + " (" + keyword + ")";
        // The last step gets a picture whatever its keyword.
        const bool stage = stages.contains(keyword) || index == count;
        if (stage && !options.outDir.empty()) {
            char name[96];
            // The number counts pictures, not steps, and is padded so that names sort in order, as
            // in RollSlime-01-tap.png.
            std::snprintf(name, sizeof name, "%s-%02d-%s.png", options.scene.c_str(), ++picture,
                          keyword.c_str());
            const fs::path file = options.outDir / name;
            // A failed picture is noted in the progress line and does not stop the run.
            if (auto s = context.shot(file); s) {
                line += " -> " + file.string();
            } else {
                line += " (no picture: " + s.error() + ")";
            }
        }
        progress(line);
    };
    ScriptRunner runner(types, run);
    return runner.runFile(script);
}

}  // namespace player
