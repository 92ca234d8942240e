/*
 * Turns the JSON text of an input script into a checked InputScript and plays it on a game built
 * for that one run. parseScript checks the top-level fields and hands each element of the step
 * list to parseStep, which looks up the parser in stepTable() and keeps the Step it builds.
 * ScriptRunner::run then creates a GameHost, checks the start scene, opens the outputs, applies
 * the settings, loads the scene and plays the steps in order through a RunContext. The first step
 * that fails ends the run; its message goes into both the trace and the RunReport.
 */
#include "player/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/DataFile.h"
#include "engine/core/Runtime.h"
#include "engine/data/FileSceneProvider.h"
#include "kits/Kits.h"
#include "player/Dump.h"
#include "player/GameHost.h"
#include "player/Registration.h"

namespace player {

using eng::Error;
using nlohmann::json;

namespace {

std::string describe(const json& j) {
    return eng::jsonExcerpt(j);
}

// The form of the JSON number picks the type: 3 becomes an int, 3.0 a float. An integer such as
// 3000000000 enters the first branch but is too big to return from it, so it drops to the error at
// the end, as booleans, null, lists and objects do.
eng::Result<InputScript::PrefValue> prefValue(const json& j) {
    if (j.is_number_integer()) {
        const auto n = j.get<long long>();
        if (n >= INT32_MIN && n <= INT32_MAX) return InputScript::PrefValue(static_cast<int>(n));
    } else if (j.is_number_float() && std::isfinite(j.get<double>())) {
        return InputScript::PrefValue(j.get<float>());
    } else if (j.is_string()) {
        return InputScript::PrefValue(j.get<std::string>());
    }
    return Error{"expected an int, a float or a string, found " + describe(j)};
}

/// `place` is "FILE: step N", the start of every message about this step.
eng::Result<InputScript::Entry> parseStep(const json& step, const std::string& place) {
    if (!step.is_object()) return Error{place + ": expected an object, found " + describe(step)};
    const auto& table = stepTable();
    std::string keyword;
    // Looks for the one key that names a step kind. Keys the table does not hold are passed over
    // here, since they may be arguments such as "at"; telling good arguments from bad ones is left
    // to the step's own parser.
    for (auto it = step.begin(); it != step.end(); ++it) {
        if (!table.contains(it.key())) continue;
        // "frames" is a step of its own and also the length of a hold or a drag.
        if (it.key() == "frames" && (step.contains("hold") || step.contains("drag"))) continue;
        // A second keyword makes the step ambiguous. JSON object keys are walked in sorted order,
        // so {"wait": 1, "key": "a"} is reported as "key" and "wait".
        if (!keyword.empty()) {
            return Error{place + ": \"" + keyword + "\" and \"" + it.key() + "\" in one step"};
        }
        keyword = it.key();
    }
    if (keyword.empty()) {
        std::string known;
        for (const auto& [name, parser] : table) known += (known.empty() ? "" : ", ") + name;
        // A lone key is probably a misspelt keyword, so it is quoted: {"wiat": 1} gives unknown
        // step "wiat". With no key or several, there is no single one to blame.
        const std::string what =
            step.size() == 1 ? "unknown step \"" + step.begin().key() + "\"" : "no step keyword";
        return Error{place + ": " + what + " (steps are: " + known + ")"};
    }
    // The lookup cannot miss, because keyword was copied from a key the table contains.
    auto built = table.find(keyword)->second(step);
    if (!built) return Error{place + " (\"" + keyword + "\"): " + built.error()};
    return InputScript::Entry{keyword, std::move(built.value())};
}

/// The run as the steps see it.
class RunContext final : public StepContext {
  public:
    // Keeps references to the runtime, the shooter and the callback, so all three must outlive the
    // context.
    RunContext(eng::Runtime& runtime, float dt, const Shooter& shooter,
               const std::function<void(eng::Runtime&)>& afterFrame)
        : runtime_(runtime), dt_(dt), shooter_(shooter), afterFrame_(afterFrame) {}
    eng::Runtime& runtime() override { return runtime_; }
    float dt() const override { return dt_; }
    // Each frame has the same length dt_, however much real time has passed. The callback comes
    // after the step, so it sees the finished frame.
    void frame() override {
        runtime_.step(dt_);
        if (afterFrame_) afterFrame_(runtime_);
    }
    eng::Status shot(const std::filesystem::path& file) override {
        if (!shooter_) return StepContext::shot(file);
        return shooter_(runtime_, file);
    }

  private:
    eng::Runtime& runtime_;
    float dt_;
    const Shooter& shooter_;
    const std::function<void(eng::Runtime&)>& afterFrame_;
};

/// Trace lines must be written even when a script logs bytes that are not UTF-8.
std::string jsonLine(const json& j, int indent = -1) {
    // An indent of -1 keeps the text on one line, which the line-by-line trace depends on; the
    // dump passes 2. The replace handler substitutes bad bytes where the default one would throw.
    return j.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// Stops at the first problem. Unknown fields are looked for before missing ones, so a misspelt
// "stpes" is reported by that name and not as a missing "steps".
eng::Result<InputScript> parseScript(const std::string& label, const std::string& text) {
    auto parsed = eng::parseJson(text, label);
    if (!parsed) return Error{parsed.error()};
    // A const JSON object must not be indexed with an absent key, so each doc[...] below comes
    // after a contains check.
    const json doc = std::move(parsed.value());
    auto fail = [&label](const std::string& where, const std::string& why) {
        return Error{label + ": " + where + why};
    };
    if (!doc.is_object()) return fail("", "expected an object at the top, found " + describe(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        static const std::set<std::string> known = {"start", "dt",   "screen", "seed",
                                                    "prefs", "kits", "steps"};
        if (!known.contains(it.key())) return fail("", "unknown field \"" + it.key() + "\"");
    }

    InputScript script;
    script.label = label;
    if (!doc.contains("start")) return fail("", "field \"start\" (the start scene) is missing");
    if (!doc["start"].is_string() || doc["start"].get<std::string>().empty()) {
        return fail("field \"start\": ", "expected a scene name, found " + describe(doc["start"]));
    }
    script.start = doc["start"].get<std::string>();

    if (doc.contains("dt")) {
        // The limits are tested on the double: 0.0001 rounded to float first would fall just below
        // the lower limit and be refused. Keeping dt above zero also matters to the steps that
        // divide by it to get a frame count.
        const json& dt = doc["dt"];
        // A frame of less than a tenth of a millisecond, or more than a second, is a mistake.
        if (!dt.is_number() || !(dt.get<double>() >= 1e-4) || !(dt.get<double>() <= 1.0)) {
            return fail("field \"dt\": ",
                        "expected seconds from 0.0001 to 1, found " + describe(dt));
        }
        script.dt = dt.get<float>();
    }
    if (doc.contains("screen")) {
        const json& s = doc["screen"];
        auto pixels = [](const json& n) {
            return n.is_number() && n.get<double>() >= 1.0 && n.get<double>() <= 16384.0;
        };
        const bool ok = s.is_array() && s.size() == 2 && pixels(s[0]) && pixels(s[1]);
        if (!ok) {
            return fail("field \"screen\": ",
                        "expected [width, height], each from 1 to 16384 "
                        "pixels, found " +
                            describe(s));
        }
        script.screen = {s[0].get<float>(), s[1].get<float>()};
    }
    if (doc.contains("seed")) {
        const json& seed = doc["seed"];
        // The range is tested before the cast to 32 bits, which would otherwise turn 4294967296
        // into seed 0.
        if (!seed.is_number_integer() || seed.get<long long>() < 0 ||
            seed.get<long long>() > 4294967295LL) {
            return fail("field \"seed\": ",
                        "expected a whole number from 0 to 4294967295, found " + describe(seed));
        }
        script.seed = static_cast<std::uint32_t>(seed.get<long long>());
    }
    if (doc.contains("prefs")) {
        const json& prefs = doc["prefs"];
        if (!prefs.is_object()) {
            return fail("field \"prefs\": ", "expected an object, found " + describe(prefs));
        }
        for (auto it = prefs.begin(); it != prefs.end(); ++it) {
            auto v = prefValue(it.value());
            if (!v) return fail("field \"prefs\", key \"" + it.key() + "\": ", v.error());
            script.prefs.emplace_back(it.key(), std::move(v.value()));
        }
    }

    if (doc.contains("kits")) {
        // Checked on a spare set of kits, so a bad setting is refused before anything runs.
        kits::Kits spare;
        if (auto s = spare.configure(doc["kits"]); !s) return fail("field \"kits\": ", s.error());
        script.kits = doc["kits"];
    }

    if (!doc.contains("steps")) return fail("", "field \"steps\" (a list of steps) is missing");
    const json& steps = doc["steps"];
    if (!steps.is_array())
        return fail("field \"steps\": ", "expected a list, found " + describe(steps));
    // Messages count steps from 1, so steps[2] is "step 3". An empty list is accepted; such a run
    // loads the start scene, plays nothing and passes.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto entry = parseStep(steps[i], label + ": step " + std::to_string(i + 1));
        if (!entry) return Error{entry.error()};
        script.steps.push_back(std::move(entry.value()));
    }
    return script;
}

eng::Result<InputScript> readScript(const std::filesystem::path& file) {
    auto text = eng::readDataFile(file);
    if (!text) return Error{text.error()};
    return parseScript(file.string(), text.value());
}

ScriptRunner::ScriptRunner(eng::TypeRegistry& types, RunOptions options)
    : types_(types), options_(std::move(options)) {}

RunReport ScriptRunner::runFile(const std::filesystem::path& file) {
    auto script = readScript(file);
    if (!script) return {kExitMalformed, script.error()};
    return run(script.value());
}

RunReport ScriptRunner::run(const InputScript& script) {
    auto malformed = [](std::string why) { return RunReport{kExitMalformed, std::move(why)}; };

    // Declared before the host, so that they outlive it: shutting the game down at the end
    // still runs hooks that may trace or open links.
    std::ofstream trace, dump;
    eng::RecordingUrlOpener urls;  // headless: links are traced, never opened
    // A local host gives each run its own game, and its destructor shuts that game down on every
    // return path below. No audio output is passed, so it plays silently.
    GameHost host(types_, options_.assetsDir);
    eng::data::FileSceneProvider& provider = host.provider();
    if (!provider.buildListError().empty()) return malformed(provider.buildListError());
    // The start scene is checked before the prefs are touched, so a bad scene name leaves a
    // prefs file exactly as it was.
    const std::string startWhere = script.label + ": start scene \"" + script.start + "\": ";
    auto text = provider.read(script.start);
    if (!text) return malformed(startWhere + text.error());
    // The prepared scene is kept and handed to loadSceneNow below, so what was checked here is
    // what gets loaded.
    auto prepared = provider.prepare(script.start, text.value());
    if (!prepared) return malformed(startWhere + prepared.error());

    // Outputs are opened once the script and its scene are known good (a refused script
    // leaves an earlier trace and dump alone) and before anything plays.
    if (!options_.traceFile.empty()) {
        trace.open(options_.traceFile, std::ios::binary | std::ios::trunc);
        if (!trace) return malformed(options_.traceFile.string() + ": cannot be written");
    }
    if (!options_.dumpFile.empty()) {
        dump.open(options_.dumpFile, std::ios::binary | std::ios::trunc);
        if (!dump) return malformed(options_.dumpFile.string() + ": cannot be written");
    }

    eng::Runtime& runtime = host.runtime();
    // The settings from here on are made before the scene is loaded, so nothing in the scene runs
    // with the default screen or seed. The trace listener is also attached by then and can record
    // what loading emits.
    runtime.app().setUrlOpener(&urls);
    runtime.setScreenSize(script.screen);
    runtime.random().setSeed(script.seed);
    if (trace.is_open()) {
        runtime.trace().addListener([&trace](const json& event) {
            trace << jsonLine(event) << '\n';
            // A crash in game code should still leave the trace up to its last step.
            if (event.value("kind", "") == "step") trace.flush();
        });
    }
    if (options_.logToStderr) runtime.log().addSink(eng::Log::stderrSink());

    (void)host.kits().configure(script.kits);  // checked when the script was read
    if (!options_.prefsFile.empty()) runtime.prefs().open(options_.prefsFile);
    for (const auto& entry : script.prefs) {
        const auto& key = entry.first;  // some compilers cannot capture a binding
        // The type held by the variant selects the setter at compile time; decay_t strips the
        // const reference so that the comparisons can match.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) runtime.prefs().setInt(key, v);
                if constexpr (std::is_same_v<T, float>) runtime.prefs().setFloat(key, v);
                if constexpr (std::is_same_v<T, std::string>) runtime.prefs().setString(key, v);
            },
            entry.second);
    }
    if (!runtime.loadSceneNow(script.start, std::move(prepared.value()))) {
        return malformed(startWhere + "could not be loaded (see the log)");
    }

    RunContext context(runtime, script.dt, options_.shooter, options_.afterFrame);
    RunReport report;
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const auto& entry = script.steps[i];
        // The step event is emitted whether or not the step held, so a failed step is in the trace
        // too, with its message.
        const eng::Status held = entry.step->play(context);
        json event = {
            {"index", i + 1}, {"step", entry.keyword}, {"status", held ? "ok" : "failed"}};
        if (!held) event["message"] = held.error();
        runtime.trace().emit("step", std::move(event));
        // Leaves the loop instead of returning, so that the dump below is still written and shows
        // the game as it stood when the step failed.
        if (!held) {
            report = {kExitStepFailed, script.label + ": step " + std::to_string(i + 1) + " (\"" +
                                           entry.keyword + "\"): " + held.error()};
            break;
        }
        if (options_.afterStep)
            options_.afterStep(i + 1, script.steps.size(), entry.keyword, context);
    }

    // Written while the host is still alive. The flush pushes buffered text out before the stream
    // is tested; a write that fails replaces the report, even that of a failed step, with
    // kExitMalformed.
    if (dump.is_open()) {
        dump << jsonLine(dumpRuntime(runtime), 2) << '\n';
        dump.flush();
        if (!dump) return malformed(options_.dumpFile.string() + ": cannot be written");
    }
    return report;
}

}  // namespace player
