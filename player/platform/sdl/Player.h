// `slime play`: the game in a desktop window — the game host with SDL audio, the mouse as the
// first finger, the renderer letter-boxed over the virtual screen, the kits' overlays on top.
#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <string>

namespace eng {
class TypeRegistry;
class UrlOpener;
}  // namespace eng

namespace player {
class GameHost;
}

namespace player::platform {

struct PlayOptions {
    std::string scene;                ///< start scene; empty: build index 0
    glm::ivec2 size{540, 960};        ///< window size in pixels
    std::filesystem::path assetsDir;  ///< holds scenes/ and resources/
    std::filesystem::path prefsFile;  ///< where progress is kept
    float maxFrameTime = 0.1f;        ///< seconds: a longer stall plays as this much
    /// Samples per pixel (`--msaa N`); kAutoSamples: 4 on a GPU, none on software GL, where
    /// each sample costs the CPU a shading pass and 4 of them cost the frame rate.
    int samples = -1;
};

/// Readies `host` the way the window plays it: full-screen ads and the consent form wait for
/// the player's answer, and links the game opens go to `urls` (not owned; it must outlive the
/// host's runtime). play() passes the desktop's opener; tests pass one that records.
void configureForPlay(GameHost& host, eng::UrlOpener& urls);

/// Runs until the window closes or Escape; returns the process exit code and prints why it
/// could not start (no display, no GL, a scene that does not load).
int play(eng::TypeRegistry& types, const PlayOptions& options);

}  // namespace player::platform
