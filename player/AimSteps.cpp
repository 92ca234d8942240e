/*
 * Turns JSON steps into actions that drive finger 0 at named targets. Parsing checks keys, target
 * names and lengths and refuses a malformed step; the action it returns looks its targets up when
 * it runs, because the objects may have moved or changed state by then. An action finds its screen
 * points before the first touch, so a target that can't be aimed at fails the step with no finger
 * put down. Queued touches are followed by a frame, which keeps the phases in separate frames.
 */
#include "player/AimSteps.h"

#include <cmath>

#include "engine/core/DataFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIRect.h"

namespace player {

using eng::Error;
using eng::Status;
using nlohmann::json;
using StepResult = eng::Result<std::unique_ptr<Step>>;

eng::Result<glm::vec2> aimAt(eng::Runtime& runtime, const std::string& target) {
    eng::GameObject* object = runtime.find(target, true);
    if (!object) return Error{"no object \"" + target + "\""};
    if (!object->activeInHierarchy()) return Error{"\"" + target + "\" is inactive"};
    const glm::vec2 screen = runtime.screenSize();
    auto onScreen = [&](glm::vec2 p) -> eng::Result<glm::vec2> {
        // The edges count as on screen: on a screen 800 wide, x = 800 passes and 800.5 is refused.
        if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) {
            return Error{"\"" + target + "\" is off screen (at " + std::to_string(p.x) + ", " +
                         std::to_string(p.y) + ")"};
        }
        return p;
    };
    // A UI rect already gives screen pixels, so this path needs no main camera.
    if (const auto* rect = object->getComponent<eng::UIRect>()) {
        return onScreen(rect->screenRect().center());
    }
    // The object's own position is the fallback when it has neither collider nor renderer; a
    // collider wins over a renderer.
    glm::vec3 centre = object->transform().position();
    if (const auto* collider = object->getComponent<eng::Collider>()) {
        centre = collider->bounds().center();
    } else if (const auto* renderer = object->getComponent<eng::Renderer>()) {
        centre = renderer->bounds().center;
    }
    const eng::Camera* camera = eng::Camera::main(runtime);
    if (!camera) return Error{"no main camera to aim at \"" + target + "\" through"};
    const glm::vec3 p = camera->worldToScreenPoint(centre);
    // Tested before the screen bounds, because a point behind the camera can still project to x
    // and y inside the screen.
    if (p.z <= 0.0f) return Error{"\"" + target + "\" is behind the main camera"};
    return onScreen({p.x, p.y});
}

// Aims afresh on every call, so successive phases follow a moving target, unlike the steps below,
// which keep the point found at the start.
Status touchFrame(StepContext& run, const std::string& target, eng::TouchPhase phase) {
    auto at = aimAt(run.runtime(), target);
    if (!at) return Error{at.error()};
    run.runtime().input().queueTouch(0, phase, at.value());
    run.frame();
    return eng::okStatus();
}

namespace {

StepResult action(std::function<Status(StepContext&)> a) {
    return actionStep(std::move(a));
}

// Returns the target's text without looking the object up; a missing field, a non-string and an
// empty string are errors at parse time.
eng::Result<std::string> needTarget(const json& step, std::string_view key) {
    const auto it = step.find(key);
    if (it == step.end()) return Error{"field \"" + std::string(key) + "\" (a target) is missing"};
    if (!it->is_string() || it->get<std::string>().empty()) {
        return Error{"field \"" + std::string(key) + "\": expected an object path or name, found " +
                     it->dump()};
    }
    return it->get<std::string>();
}

/// Frames for a "frames" or "seconds" length.
eng::Result<long long> needLength(const json& step, StepContext* run, bool required) {
    const bool f = step.contains("frames"), s = step.contains("seconds");
    if (f && s) return Error{"give \"frames\" or \"seconds\", not both"};
    if (!f && !s) {
        if (required) return Error{"give \"frames\" or \"seconds\""};
        return 0LL;
    }
    const json& v = step[f ? "frames" : "seconds"];
    if (f &&
        (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > kMaxStepFrames)) {
        return Error{"field \"frames\": expected a whole number from 0 to 10000000, found " +
                     eng::jsonExcerpt(v)};
    }
    if (s && (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
              v.get<double>() > kMaxStepSeconds)) {
        return Error{"field \"seconds\": expected seconds from 0 to 86400, found " +
                     eng::jsonExcerpt(v)};
    }
    if (f) return v.get<long long>();
    // Seconds become frames by the run's own time step, rounded to the nearest: 0.5 s at a step of
    // 0.02 s gives 25 frames. Without a run there is no step to divide by, so the 0 merely says
    // that the field is valid.
    return run ? std::llround(v.get<double>() / run->dt()) : 0LL;
}

// Shared by the steps that are a plain list of phases at one point. Each phase gets a frame of its
// own, so a tap takes two frames and a press one.
StepResult parsePressLike(const json& step, const char* keyword,
                          std::vector<eng::TouchPhase> phases) {
    if (auto s = onlyKeys(step, {keyword}); !s) return Error{s.error()};
    auto target = needTarget(step, keyword);
    if (!target) return Error{target.error()};
    return action([target = target.value(), phases](StepContext& run) -> Status {
        // A finger lifts where it went down: a button that hides itself when pressed, or a
        // piece that moves off, does not take the finger with it.
        auto at = aimAt(run.runtime(), target);
        if (!at) return Error{at.error()};
        for (eng::TouchPhase phase : phases) {
            run.runtime().input().queueTouch(0, phase, at.value());
            run.frame();
        }
        return eng::okStatus();
    });
}

StepResult parseHold(const json& step) {
    if (auto s = onlyKeys(step, {"hold", "frames", "seconds"}); !s) return Error{s.error()};
    auto target = needTarget(step, "hold");
    if (!target) return Error{target.error()};
    // Just the error matters here; the count waits for the run's time step.
    if (auto n = needLength(step, nullptr, true); !n) return Error{n.error()};
    return action([target = target.value(), step](StepContext& run) -> Status {
        // The same JSON, captured by copy, passed this check at parse time, so value() has a
        // result to give.
        const long long frames = needLength(step, &run, true).value();
        auto at = aimAt(run.runtime(), target);
        if (!at) return Error{at.error()};
        eng::Input& input = run.runtime().input();
        input.queueTouch(0, eng::TouchPhase::Began, at.value());
        run.frame();
        // The finger stays down where it pressed (each held frame reports it stationary), even
        // when the held button hides itself at the end of its stage.
        for (long long i = 0; i < frames; ++i) run.frame();
        input.queueTouch(0, eng::TouchPhase::Ended, at.value());
        run.frame();
        return eng::okStatus();
    });
}

StepResult parseDrag(const json& step) {
    if (auto s = onlyKeys(step, {"drag", "to", "seconds", "frames"}); !s) return Error{s.error()};
    auto from = needTarget(step, "drag");
    if (!from) return Error{from.error()};
    auto to = needTarget(step, "to");
    if (!to) return Error{to.error()};
    if (auto n = needLength(step, nullptr, true); !n) return Error{n.error()};
    return action([from = from.value(), to = to.value(), step](StepContext& run) -> Status {
        auto a = aimAt(run.runtime(), from);
        if (!a) return Error{a.error()};
        // Both ends are fixed before the touch begins, so the finger follows a straight line even
        // if dragging moves either object.
        auto b = aimAt(run.runtime(), to);
        if (!b) return Error{b.error()};
        // A length of 0 still gets one move, so the finger reaches the destination before it
        // lifts.
        const long long frames = std::max(1LL, needLength(step, &run, true).value());
        eng::Input& input = run.runtime().input();
        input.queueTouch(0, eng::TouchPhase::Began, a.value());
        run.frame();
        for (long long i = 1; i <= frames; ++i) {
            // Starts at 1/frames and ends at exactly 1: four frames move to 0.25, 0.5, 0.75 and 1
            // of the way.
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            input.queueTouch(0, eng::TouchPhase::Moved, a.value() + (b.value() - a.value()) * t);
            run.frame();
        }
        input.queueTouch(0, eng::TouchPhase::Ended, b.value());
        run.frame();
        return eng::okStatus();
    });
}

}  // namespace

// A press leaves the finger down after its step. A later release aims at its own target as it
// stands then, which need not be where the press landed.
void addAimSteps(std::map<std::string, StepParser, std::less<>>& table) {
    using P = eng::TouchPhase;
    table["tap"] = [](const json& s) { return parsePressLike(s, "tap", {P::Began, P::Ended}); };
    table["click"] = [](const json& s) { return parsePressLike(s, "click", {P::Began, P::Ended}); };
    table["press"] = [](const json& s) { return parsePressLike(s, "press", {P::Began}); };
    table["release"] = [](const json& s) { return parsePressLike(s, "release", {P::Ended}); };
    table["hold"] = parseHold;
    table["drag"] = parseDrag;
}

}  // namespace player
