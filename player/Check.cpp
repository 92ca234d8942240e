#include "player/Check.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/data/FileSceneProvider.h"
#include "player/Registration.h"
#include "player/ScriptRunner.h"

namespace player {

namespace fs = std::filesystem;

namespace {

/// Every entry named *.json under `dir`, as a path relative to it without the extension,
/// sorted. Entries that are not plain files (a folder, a FIFO, a broken link) are listed too,
/// so that reading them names the problem; a link keeps its own name, not its target's.
std::vector<std::string> jsonNames(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        out.push_back(it->path().lexically_relative(dir).replace_extension().generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

CheckReport checkAssets(eng::TypeRegistry& types, const fs::path& assetsDir) {
    CheckReport report;
    eng::data::FileSceneProvider provider(types, assetsDir);
    addAssetLoaders(provider);
    if (!provider.buildListError().empty()) report.problems.push_back(provider.buildListError());
    for (const std::string& name : provider.buildList()) {
        if (!provider.exists(name)) {
            report.problems.push_back("scenes/build.json: names \"" + name +
                                      "\", which has no scene file");
        }
    }
    for (const std::string& name : jsonNames(assetsDir / "scenes")) {
        if (name == "build") continue;
        ++report.scenes;
        auto text = provider.read(name);
        if (!text) {
            report.problems.push_back("scenes/" + name + ".json: " + text.error());
            continue;
        }
        if (auto s = provider.check("scenes/" + name + ".json", text.value()); !s) {
            report.problems.push_back(s.error());
        }
    }
    for (const std::string& path : jsonNames(assetsDir / "resources")) {
        ++report.resources;
        if (auto s = provider.checkResource(path); !s) report.problems.push_back(s.error());
    }
    for (const std::string& path : jsonNames(assetsDir / "scripts")) {
        ++report.scripts;
        // Scripts are read as the runner reads them, and their start scene must be one.
        auto script = readScript(assetsDir / "scripts" / (path + ".json"));
        if (!script) {
            report.problems.push_back(script.error());
        } else if (!provider.exists(script->start)) {
            report.problems.push_back("scripts/" + path + ".json: start scene \"" + script->start +
                                      "\" has no scene file");
        }
    }
    return report;
}

}  // namespace player
