// Headless screenshots: the player's renderer drawing into an offscreen target, for the
// `slime shot` command, the script runner's shot step, tests and benchmarks.
#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Result.h"
#include "player/ScriptRunner.h"
#include "player/platform/sdl/PngFile.h"

namespace eng {
class Runtime;
}

namespace player::platform {

class GlContext;
class GlRenderer;
class OffscreenTarget;
struct FrameStats;

/// Samples per pixel of a shot: a picture is made once, not 60 times a second, so its edges stay
/// smooth on every driver.
inline constexpr int kShotSamples = 4;

class ShotRenderer {
  public:
    /// A hidden context and the renderer drawing with `samples` per pixel (kAutoSamples: as the
    /// window would on this driver); the error says why none can be made here.
    static eng::Result<std::unique_ptr<ShotRenderer>> create(int samples = kShotSamples);
    ~ShotRenderer();
    ShotRenderer(const ShotRenderer&) = delete;
    ShotRenderer& operator=(const ShotRenderer&) = delete;

    /// The runtime's frame as it stands, `size` pixels (letter-boxed when its shape differs
    /// from the virtual screen), with the kits' overlays when the runtime has kits.
    eng::Result<Image> draw(eng::Runtime& runtime, glm::ivec2 size);
    /// draw(), written to `file` as PNG.
    eng::Status shoot(eng::Runtime& runtime, const std::filesystem::path& file, glm::ivec2 size);
    std::string rendererName() const;
    /// The samples per pixel shots are drawn with here.
    int samples() const { return samples_; }
    /// What the last draw() cost the renderer: draws, instances, uploads.
    const FrameStats& lastFrame() const;
    /// The renderer shots are drawn with (for its settings).
    GlRenderer& renderer() { return *renderer_; }

  private:
    ShotRenderer() = default;
    int samples_ = kShotSamples;
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<OffscreenTarget> target_;
};

/// A shooter for the script runner that makes its renderer at the first shot (so scripts
/// without one never start GL) and keeps it for the run. `size` {0, 0}: the virtual screen's.
Shooter lazyShooter(glm::ivec2 size = {0, 0}, int samples = kShotSamples);

struct ShotOptions {
    std::string scene;               ///< start scene; overrides the script's when both given
    std::filesystem::path script;    ///< an input script played before the shot; empty: none
    std::optional<long long> frame;  ///< shoot once this many frames have run
    std::optional<double> seconds;   ///< or once this much game time has passed
    std::filesystem::path out;       ///< the PNG
    glm::ivec2 size{540, 960};
    int samples = kShotSamples;  ///< per pixel; kAutoSamples: as the window would draw
    RunOptions run;              ///< assets, prefs and log for the run
};

/// `slime shot`: plays the scene (and script), then writes the shot. Exit codes as the runner's.
RunReport shotCommand(eng::TypeRegistry& types, ShotOptions options);

}  // namespace player::platform
