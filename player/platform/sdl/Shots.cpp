/*
 * Draws a runtime's current frame into an offscreen target and saves it as a PNG, alone or as the
 * last step of a scripted run. shotCommand() builds that run: it appends a step that plays up to
 * the wanted moment and a step that asks for the picture, then gives the runner a shooter.
 * lazyShooter() supplies this shooter, which creates one ShotRenderer on first use and sends each
 * shot through shoot(), draw() and writePng(). The ShotRenderer keeps its context, renderer and
 * target between shots.
 */
#include "player/platform/sdl/Shots.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "kits/Kits.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/GlRenderer.h"
#include "player/platform/sdl/KitOverlays.h"

namespace player::platform {

eng::Result<std::unique_ptr<ShotRenderer>> ShotRenderer::create(int samples) {
    auto context = GlContext::create({});
    if (!context) return eng::Error{context.error()};
    std::unique_ptr<ShotRenderer> shots(new ShotRenderer());
    // The context comes first: its renderer name decides the sample count, and the GL renderer is
    // made only once there is a context.
    shots->context_ = std::move(context.value());
    shots->samples_ = chooseSamples(samples, shots->context_->rendererName());
    shots->renderer_ = std::make_unique<GlRenderer>();
    return shots;
}

ShotRenderer::~ShotRenderer() {
    // GL objects go before the context that owns them.
    target_.reset();
    renderer_.reset();
    context_.reset();
}

std::string ShotRenderer::rendererName() const {
    return context_->rendererName();
}

const FrameStats& ShotRenderer::lastFrame() const {
    return renderer_->lastFrame();
}

eng::Result<Image> ShotRenderer::draw(eng::Runtime& runtime, glm::ivec2 size) {
    // One missing side replaces both: {540, 0} gives the whole virtual screen's size, not a width
    // of 540.
    if (size.x <= 0 || size.y <= 0) {
        size = glm::ivec2(glm::round(runtime.screenSize()));
    }
    // The target is reused while the size stays the same; samples_ does not change after create().
    // The old target is released before the new one is made, so the two never take up memory
    // together.
    if (!target_ || target_->size() != size) {
        target_.reset();
        target_ = std::make_unique<OffscreenTarget>(size, samples_);
        if (!target_->ok()) {
            // A kept broken target would match the size next time and be bound; dropping it makes
            // the next draw try again.
            target_.reset();
            return eng::Error{"cannot make a " + std::to_string(size.x) + " x " +
                              std::to_string(size.y) + " offscreen target"};
        }
    }
    target_->bind();
    // Declared out here because render() gets a pointer to it; without kits it stays empty and the
    // pointer is null.
    std::optional<KitOverlays> overlays;
    if (kits::Kits* kits = kits::Kits::find(runtime)) overlays.emplace(*kits);
    renderer_->render(runtime, size, Viewport::fit(size, runtime.screenSize()),
                      overlays ? &*overlays : nullptr, runtime.time().time);
    return target_->read();
}

eng::Status ShotRenderer::shoot(eng::Runtime& runtime, const std::filesystem::path& file,
                                glm::ivec2 size) {
    auto image = draw(runtime, size);
    if (!image) return eng::Error{image.error()};
    return writePng(file, image.value());
}

Shooter lazyShooter(glm::ivec2 size, int samples) {
    struct State {
        std::unique_ptr<ShotRenderer> shots;
        std::string problem;
    };
    // Shared, so copies of the returned function use the same renderer and remember the same
    // failure.
    auto state = std::make_shared<State>();
    return [state, size, samples](eng::Runtime& runtime,
                                  const std::filesystem::path& file) -> eng::Status {
        // A failed start is tried once: its message stays in problem, and later shots report it
        // without starting GL again.
        if (!state->shots && state->problem.empty()) {
            auto made = ShotRenderer::create(samples);
            if (made) {
                state->shots = std::move(made.value());
            } else {
                state->problem = made.error();
            }
        }
        if (!state->shots) {
            return eng::Error{"cannot write " + file.string() + ": no renderer (" + state->problem +
                              ")"};
        }
        return state->shots->shoot(runtime, file, size);
    };
}

namespace {

/// Plays frames until the run reaches a frame count or a game time.
class ReachStep final : public Step {
  public:
    ReachStep(std::optional<long long> frame, std::optional<double> seconds)
        : frame_(frame), seconds_(seconds) {}
    eng::Status play(StepContext& run) override {
        // A reference, so the loops below see the clock move with each run.frame().
        const eng::Time& time = run.runtime().time();
        // The frame count wins when both are given. Both limits count from the start of the run,
        // script included: with frame 10 after a script of 4 frames, 6 more play, and after 12
        // none do. The epsilon keeps a sum of frame times that lands a hair under the target from
        // costing an extra frame.
        if (frame_) {
            while (time.frameCount < *frame_) run.frame();
        } else if (seconds_) {
            while (time.time + eng::kTimeEpsilon < *seconds_) run.frame();
        }
        // A shot before the first frame would show objects that have not started yet.
        if (time.frameCount == 0) run.frame();
        return eng::okStatus();
    }

  private:
    std::optional<long long> frame_;
    std::optional<double> seconds_;
};

class ShotStep final : public Step {
  public:
    explicit ShotStep(std::filesystem::path file) : file_(std::move(file)) {}
    eng::Status play(StepContext& run) override { return run.shot(file_); }

  private:
    std::filesystem::path file_;
};

}  // namespace

RunReport shotCommand(eng::TypeRegistry& types, ShotOptions options) {
    InputScript script;
    if (!options.script.empty()) {
        auto read = readScript(options.script);
        if (!read) return {kExitMalformed, read.error()};
        script = std::move(read.value());
    } else {
        script.label = "shot";
    }
    if (!options.scene.empty()) script.start = options.scene;
    // Checked after the override, so a script without a start scene is accepted when the options
    // name one.
    if (script.start.empty()) return {kExitMalformed, "shot needs --scene or --script"};
    // Appended behind the script's own steps, so the wait and the picture come after everything it
    // plays.
    script.steps.push_back({"frames", std::make_unique<ReachStep>(options.frame, options.seconds)});
    script.steps.push_back({"shot", std::make_unique<ShotStep>(options.out)});
    // Replaces any shooter already in the run options, and must be set before the runner is built
    // from them.
    options.run.shooter = lazyShooter(options.size, options.samples);
    ScriptRunner runner(types, options.run);
    return runner.run(script);
}

}  // namespace player::platform
