// The `slime` executable: one binary for every front end. Today it has the headless script
// runner; play, shot and autoplay join it as sub-commands.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"
#include "player/Registration.h"
#include "player/ScriptRunner.h"

#ifndef SLIME_DEFAULT_ASSETS
#define SLIME_DEFAULT_ASSETS "assets"
#endif

namespace {

constexpr const char* kUsage =
    "usage: slime script FILE [--trace OUT] [--dump OUT] [--prefs FILE]\n";

int usage(const std::string& problem = {}) {
    if (!problem.empty()) std::fprintf(stderr, "slime: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return player::kExitMalformed;
}

std::string envOr(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::move(fallback);
}

int scriptCommand(int argc, char** argv) {
    std::string file;
    player::RunOptions options;
    options.assetsDir = envOr("SLIME_ASSETS", SLIME_DEFAULT_ASSETS);
    // With neither --prefs nor SLIME_PREFS the store stays in memory: a test run must never
    // touch the player's own progress.
    options.prefsFile = envOr("SLIME_PREFS", "");
    options.logToStderr = true;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool takesValue = arg == "--trace" || arg == "--dump" || arg == "--prefs";
        if (takesValue) {
            if (i + 1 >= argc) return usage(std::string(arg) + " needs a file");
            const char* value = argv[++i];
            if (arg == "--trace") options.traceFile = value;
            if (arg == "--dump") options.dumpFile = value;
            if (arg == "--prefs") options.prefsFile = value;
        } else if (arg.starts_with("--") || !file.empty()) {
            return usage("unexpected argument " + std::string(arg));
        } else {
            file = arg;
        }
    }
    if (file.empty()) return usage("script needs a FILE");

    eng::TypeRegistry types;
    player::registerAll(types);
    player::ScriptRunner runner(types, std::move(options));
    const player::RunReport report = runner.runFile(file);
    if (report.exitCode != player::kExitPassed) {
        std::fprintf(stderr, "slime script: %s\n", report.message.c_str());
    }
    return report.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "script") return scriptCommand(argc, argv);
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return usage(command.empty() ? "" : "unknown command " + std::string(command));
}
