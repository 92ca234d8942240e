// The headless script runner behind `slime script`: reads an input script, checks it whole,
// then plays it on a fresh runtime at a fixed frame time, writing the trace and the dump.
// Formats and exit codes: docs/script-format.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Result.h"
#include "player/Steps.h"

namespace eng {
class TypeRegistry;
class Runtime;
}  // namespace eng

namespace player {

/// Exit codes of a run, as `slime script` returns them.
enum ExitCode : int {
    kExitPassed = 0,      ///< every step held
    kExitStepFailed = 1,  ///< a step did not hold; the run stopped there
    kExitMalformed = 2,   ///< the script, a scene or an output file was unusable; nothing ran
};

/// An input script, checked and ready to play.
struct InputScript {
    struct Entry {
        std::string keyword;
        std::unique_ptr<Step> step;
    };
    using PrefValue = std::variant<int, float, std::string>;

    std::string label;  ///< the file it came from, for messages
    std::string start;  ///< the scene loaded before the first frame
    float dt = 0.0166667f;
    glm::vec2 screen{1080.0f, 1920.0f};
    std::uint32_t seed = 0;  ///< the runtime's random source starts here
    std::vector<std::pair<std::string, PrefValue>> prefs;  ///< written before the start scene
    nlohmann::json kits = nlohmann::json::object();        ///< kit settings, applied first
    std::vector<Entry> steps;
};

/// Checks the text of an input script whole; errors read "LABEL: step 3 ("touch"): ...".
eng::Result<InputScript> parseScript(const std::string& label, const std::string& text);
/// Reads and checks a script file; the file's path is the label.
eng::Result<InputScript> readScript(const std::filesystem::path& file);

/// Draws the runtime's current frame into a PNG file (the shot step); the player's platform
/// provides one, the plain runner has none.
using Shooter = std::function<eng::Status(eng::Runtime&, const std::filesystem::path&)>;

/// Where a run reads and writes; empty paths mean "none".
struct RunOptions {
    std::filesystem::path assetsDir;  ///< holds scenes/ and resources/
    std::filesystem::path prefsFile;  ///< the preferences file; empty: in memory only
    std::filesystem::path traceFile;  ///< JSON lines of every trace event
    std::filesystem::path dumpFile;   ///< the dump, written when the steps end
    bool logToStderr = false;         ///< also print log lines to stderr
    Shooter shooter;                  ///< what the shot step draws with; empty: it fails
    /// Called after every frame (a window that shows the run, at the pace of real time).
    std::function<void(eng::Runtime&)> afterFrame;
    /// Called after every step that held: 1-based index, the count, the keyword.
    std::function<void(std::size_t, std::size_t, const std::string&, StepContext&)> afterStep;
};

/// How a run ended.
struct RunReport {
    int exitCode = kExitPassed;  ///< one of ExitCode
    std::string message;         ///< why it did not pass; empty when it did
};

class ScriptRunner {
  public:
    /// `types` must hold every type the scenes use (see registerAll) and outlive the runner.
    ScriptRunner(eng::TypeRegistry& types, RunOptions options);

    /// Plays a checked script on a fresh runtime; the runtime is gone when this returns.
    RunReport run(const InputScript& script);
    /// readScript, then run.
    RunReport runFile(const std::filesystem::path& file);

  private:
    eng::TypeRegistry& types_;
    RunOptions options_;
};

}  // namespace player
