// The layers the build holds: engine <- kits <- game <- player, with player/platform (and the
// executable's main, which wires it in) on top. Inside the engine, core includes no other
// module, and render and audio do not include each other. SDL and GL belong to
// player/platform, Bullet to engine/physics, tweeny to the benchmarks. Read from every source
// file's #include lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A file's place: its rank (0 engine .. 4 platform) and, in the engine, its module.
struct Place {
    int rank;
    std::string module;
};

std::optional<Place> placeOf(const std::string& path) {
    if (path.starts_with("engine/")) {
        const auto slash = path.find('/', 7);
        return Place{0, slash == std::string::npos ? "" : path.substr(7, slash - 7)};
    }
    if (path.starts_with("kits/")) return Place{1, {}};
    if (path.starts_with("game/")) return Place{2, {}};
    // main() assembles the whole program, the platform included.
    if (path.starts_with("player/platform/") || path == "player/main.cpp") return Place{4, {}};
    if (path.starts_with("player/")) return Place{3, {}};
    return std::nullopt;
}

const char* const kRankNames[] = {"engine", "kits", "game", "player", "player/platform"};

/// Headers of libraries that only one part of the tree may touch, by how their names start.
struct Fenced {
    const char* what;
    std::vector<std::string_view> prefixes;
    const char* owner;  ///< path prefix allowed to include it
};

const std::vector<Fenced>& fenced() {
    static const std::vector<Fenced> list = {
        {"SDL", {"SDL.h", "SDL_", "SDL2/"}, "player/platform/"},
        {"GL", {"GL/", "GLES", "EGL/", "KHR/"}, "player/platform/"},
        {"Bullet",
         {"bullet/", "btBullet", "BulletCollision/", "BulletDynamics/", "LinearMath/"},
         "engine/physics/"},
        // Only the benchmarks' anchor: the engine has its own tweens.
        {"tweeny", {"tweeny/"}, "bench/"},
    };
    return list;
}

/// Why `file` may not include `header` (as written between the quotes or brackets), or empty.
std::string violation(const std::string& file, const std::string& header) {
    const auto from = placeOf(file);
    if (!from) return {};
    for (const Fenced& f : fenced()) {
        const bool named = std::any_of(f.prefixes.begin(), f.prefixes.end(),
                                       [&](std::string_view p) { return header.starts_with(p); });
        if (named && !file.starts_with(f.owner)) {
            return std::string(f.what) + " belongs to " + f.owner;
        }
    }
    const auto to = placeOf(header);
    if (!to) return {};
    if (to->rank > from->rank) {
        return std::string(kRankNames[from->rank]) + " includes upward into " +
               kRankNames[to->rank];
    }
    if (from->rank == 0 && to->rank == 0 && from->module != to->module) {
        if (from->module == "core") return "engine/core includes no other engine module";
        const bool renderAudio = (from->module == "render" && to->module == "audio") ||
                                 (from->module == "audio" && to->module == "render");
        if (renderAudio) return "engine/render and engine/audio do not include each other";
    }
    return {};
}

/// The headers a source names in its #include lines (`#  include <x>` or `"x"`).
std::vector<std::string> includesOf(std::istream& in) {
    std::vector<std::string> out;
    for (std::string text; std::getline(in, text);) {
        std::string_view rest = text;
        const auto skipSpace = [&rest] {
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
                rest.remove_prefix(1);
            }
        };
        skipSpace();
        if (!rest.starts_with('#')) continue;
        rest.remove_prefix(1);
        skipSpace();
        if (!rest.starts_with("include")) continue;
        rest.remove_prefix(7);
        skipSpace();
        if (rest.empty() || (rest.front() != '<' && rest.front() != '"')) continue;
        const char close = rest.front() == '<' ? '>' : '"';
        rest.remove_prefix(1);
        const auto end = rest.find(close);
        if (end != std::string_view::npos) out.emplace_back(rest.substr(0, end));
    }
    return out;
}

TEST(Layers, TheRulesSeeEachKindOfFault) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    const Case cases[] = {
        {"kits/ads/AdsBackend.h", "engine/ui/UIRect.h", true},
        {"game/app/AdsHandler.cpp", "kits/Kits.h", true},
        {"player/GameHost.cpp", "game/registerGame.h", true},
        {"player/platform/sdl/Player.cpp", "player/GameHost.h", true},
        {"player/main.cpp", "player/platform/sdl/Player.h", true},
        {"engine/ui/UI.cpp", "engine/render/Texture.h", true},
        {"engine/render/Mesh.cpp", "engine/core/Reflect.h", true},
        {"engine/physics/Physics.cpp", "btBulletDynamicsCommon.h", true},
        {"player/platform/sdl/Gl.h", "GL/glcorearb.h", true},
        {"engine/core/Runtime.cpp", "engine/tween/Tweens.h", false},
        {"engine/core/Reflect.h", "engine/data/ValueJson.h", false},
        {"engine/render/RegisterRender.cpp", "engine/audio/AudioClip.h", false},
        {"engine/audio/Audio.cpp", "engine/render/EnumField.h", false},
        {"engine/tween/Tweens.cpp", "kits/Kits.h", false},
        {"kits/Kits.cpp", "game/app/AdsHandler.h", false},
        {"game/app/privacy.cpp", "player/GameHost.h", false},
        {"player/Steps.cpp", "player/platform/sdl/Shots.h", false},
        {"game/app/teste.cpp", "SDL.h", false},
        {"kits/haptics/SimulatedHaptics.cpp", "SDL2/SDL_haptic.h", false},
        {"engine/render/Camera.cpp", "GL/gl.h", false},
        {"engine/render/Mesh.cpp", "LinearMath/btVector3.h", false},
        {"engine/tween/Tweens.cpp", "tweeny/tweeny.h", false},
        {"game/app/sparkleGift.cpp", "tweeny/tween.h", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(violation(c.file, c.header).empty(), c.allowed) << c.file << " -> " << c.header;
    }
    std::istringstream source(
        "#include \"engine/core/Log.h\"\n  #  include <SDL.h>\n// #include \"x.h\" in a comment\n"
        "int includeCount = 0;\n#include<vector>\n");
    EXPECT_EQ(includesOf(source),
              (std::vector<std::string>{"engine/core/Log.h", "SDL.h", "vector"}));
}

TEST(Layers, EverySourceFileIncludesOnlyDownward) {
    const fs::path root = SLIME_SOURCE_DIR;
    std::vector<std::string> problems;
    int files = 0;
    for (const char* top : {"engine", "kits", "game", "player"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (ext != ".h" && ext != ".cpp" && ext != ".inl" && ext != ".hpp")) {
                continue;
            }
            ++files;
            const std::string file = entry.path().lexically_relative(root).generic_string();
            std::ifstream in(entry.path());
            for (const std::string& header : includesOf(in)) {
                // A quoted name beside the file resolves there first, as the compiler does.
                std::string target = header;
                const fs::path sibling = entry.path().parent_path() / header;
                if (header.find('/') == std::string::npos && fs::exists(sibling)) {
                    target = sibling.lexically_relative(root).generic_string();
                }
                if (std::string why = violation(file, target); !why.empty()) {
                    problems.push_back(file + " includes " + header + ": " + why);
                }
            }
        }
    }
    std::sort(problems.begin(), problems.end());
    std::string report;
    for (const std::string& p : problems) report += "\n  " + p;
    EXPECT_GT(files, 100) << "the walk found too few sources under " << root;
    EXPECT_TRUE(problems.empty()) << problems.size() << " includes against the layers:" << report;
}

}  // namespace
