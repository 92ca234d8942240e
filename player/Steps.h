// The steps of an input script. Each keyword has a parser that checks a step's JSON whole,
// before any frame runs, and builds the step that later plays; a new step is one more entry
// in stepTable(). Format: docs/script-format.md.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace eng {
class Runtime;
}

namespace player {

/// What a playing step may use of the run.
class StepContext {
  public:
    virtual ~StepContext() = default;
    virtual eng::Runtime& runtime() = 0;
    /// Seconds per frame, fixed for the whole script.
    virtual float dt() const = 0;
    /// Plays one frame of dt seconds.
    virtual void frame() = 0;
    /// Writes a PNG of the game as it stands. A run without a renderer says so: the headless
    /// runner links no graphics of its own, the player's platform lends it one.
    virtual eng::Status shot(const std::filesystem::path& file) {
        return eng::Error{"cannot write " + file.string() + ": this run has no renderer"};
    }
};

/// The longest a step may play: a day of game time, ten million frames. Past these a number
/// is a mistake, and far past them it could not even be counted in frames.
inline constexpr double kMaxStepSeconds = 86400.0;
inline constexpr long long kMaxStepFrames = 10'000'000;

/// A checked step, ready to play.
class Step {
  public:
    virtual ~Step() = default;
    /// Plays the step; the error says why it did not hold (the run stops there).
    virtual eng::Status play(StepContext& run) = 0;
};

/// Checks one step's JSON object (keyword included) and builds the step. The error names the
/// field that is wrong; the caller adds the file and the step's place.
using StepParser = std::function<eng::Result<std::unique_ptr<Step>>(const nlohmann::json& step)>;

/// A step that is one action on the run (most are); the action keeps what the parser checked.
eng::Result<std::unique_ptr<Step>> actionStep(std::function<eng::Status(StepContext&)> action);

/// Refuses fields a step does not know, so a misspelt "timeout" is never ignored silently.
eng::Status onlyKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed);

/// Every step keyword and its parser.
const std::map<std::string, StepParser, std::less<>>& stepTable();

}  // namespace player
