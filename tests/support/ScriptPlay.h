// Playing an input script of the repo's assets through the runner, in a temporary folder, with
// its trace and dump read back: the bench of the tests that play whole scenes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "player/Registration.h"
#include "player/ScriptRunner.h"
#include "tests/support/RepoAssets.h"

namespace test {

/// A folder of its own for the running test, removed with it.
struct TempFolder {
    explicit TempFolder(const std::string& what)
        : path(std::filesystem::temp_directory_path() /
               ("slime-" + what + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

struct PlayedScript {
    player::RunReport report;
    std::vector<nlohmann::json> trace;
    nlohmann::json dump;

    /// The components of `type` on the object at `path` in the dump (its fields), or null.
    const nlohmann::json* fields(std::string_view path, std::string_view type) const {
        for (const auto& o : dump["objects"]) {
            if (o["path"] != path) continue;
            for (const auto& c : o["components"]) {
                if (c["type"] == type) return &c["fields"];
            }
        }
        return nullptr;
    }
    int logLines(std::string_view text) const {
        int n = 0;
        for (const auto& e : trace) n += e["kind"] == "log" && e["text"] == text;
        return n;
    }
    int errorLines() const {
        int n = 0;
        for (const auto& e : trace) n += e["kind"] == "log" && e["level"] == "error";
        return n;
    }
};

/// Plays the script file at `script` from a process-fresh start (statics as the program began).
inline PlayedScript playScriptFile(eng::TypeRegistry& types, const std::filesystem::path& script,
                                   const TempFolder& folder) {
    types.restoreStatics();
    player::RunOptions options;
    options.assetsDir = repoAssets();
    options.traceFile = folder.path / "trace.jsonl";
    options.dumpFile = folder.path / "dump.json";
    std::filesystem::remove(options.traceFile);
    std::filesystem::remove(options.dumpFile);
    PlayedScript played;
    player::ScriptRunner runner(types, options);
    played.report = runner.runFile(script);
    std::ifstream trace(options.traceFile);
    for (std::string line; std::getline(trace, line);) {
        played.trace.push_back(nlohmann::json::parse(line));
    }
    std::ifstream dump(options.dumpFile);
    if (dump) played.dump = nlohmann::json::parse(dump);
    return played;
}

/// Plays assets/scripts/`relative` from a process-fresh start.
inline PlayedScript playScript(eng::TypeRegistry& types, const std::string& relative,
                               const TempFolder& folder) {
    return playScriptFile(types, repoAssets() / "scripts" / relative, folder);
}

/// Plays assets/scripts/`relative` as playScript does, and fails the test unless every step
/// passed.
inline PlayedScript playPassing(eng::TypeRegistry& types, const std::string& relative,
                                const TempFolder& folder) {
    PlayedScript p = playScript(types, relative, folder);
    EXPECT_EQ(p.report.exitCode, player::kExitPassed) << relative << ": " << p.report.message;
    return p;
}

/// Plays a script written in the test, as a file of the folder would be played.
inline PlayedScript playScriptText(eng::TypeRegistry& types, const std::string& text,
                                   const TempFolder& folder) {
    const std::filesystem::path file = folder.path / "script.json";
    std::ofstream(file, std::ios::binary) << text;
    return playScriptFile(types, file, folder);
}

}  // namespace test
