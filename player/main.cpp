// The `slime` executable: one binary for every front end: the window player, the headless
// script runner and headless screenshots, each a sub-command.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Preferences.h"
#include "engine/core/Reflect.h"
#include "player/Autoplay.h"
#include "player/Check.h"
#include "player/Registration.h"
#include "player/ScriptRunner.h"
#include "player/TypesJson.h"
#include "player/platform/PlatformApi.h"

#ifndef SLIME_DEFAULT_ASSETS
#define SLIME_DEFAULT_ASSETS "assets"
#endif

namespace {

constexpr const char* kUsage =
    "usage: slime play [--scene NAME] [--size WxH] [--msaa N]\n"
    "       slime script FILE [--trace OUT] [--dump OUT] [--prefs FILE]\n"
    "       slime shot (--scene NAME | --script FILE) [--frame N | --at SECONDS] --out FILE.png\n"
    "                  [--size WxH] [--msaa N] [--prefs FILE]\n"
    "       slime autoplay (SCENE | all) [--out DIR] [--window]\n"
    "       slime check [--assets DIR]\n"
    "       slime types\n";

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

    // A shot step draws with the player's renderer, made only if the script asks for one.
    options.shooter = player::platform::deferredShooter();
    eng::TypeRegistry types;
    player::registerAll(types);
    player::ScriptRunner runner(types, std::move(options));
    const player::RunReport report = runner.runFile(file);
    if (report.exitCode != player::kExitPassed) {
        std::fprintf(stderr, "slime script: %s\n", report.message.c_str());
    }
    return report.exitCode;
}

/// "540x960" as a size; nothing for anything else.
std::optional<glm::ivec2> parseSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    int w = 0, h = 0;
    const auto a = std::from_chars(text.data(), text.data() + x, w);
    const auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() ||
        b.ptr != text.data() + text.size() || w < 16 || h < 16 || w > 8192 || h > 8192) {
        return std::nullopt;
    }
    return glm::ivec2(w, h);
}

/// Samples per pixel for --msaa: a whole number from 0 (none) to 16.
std::optional<int> parseSamples(std::string_view text) {
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n < 0 || n > 16) {
        return std::nullopt;
    }
    return n;
}

int playCommand(int argc, char** argv) {
    player::platform::PlayOptions options;
    options.assetsDir = envOr("SLIME_ASSETS", SLIME_DEFAULT_ASSETS);
    options.prefsFile = eng::Preferences::defaultPath();
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg != "--scene" && arg != "--size" && arg != "--msaa") || i + 1 >= argc) {
            return usage("play: unexpected argument " + std::string(arg));
        }
        const std::string_view value = argv[++i];
        if (arg == "--scene") options.scene = value;
        if (arg == "--size") {
            const auto size = parseSize(value);
            if (!size) return usage("play: --size takes WxH, such as 540x960");
            options.size = *size;
        }
        if (arg == "--msaa") {
            const auto samples = parseSamples(value);
            if (!samples) return usage("play: --msaa takes samples per pixel, 0 to 16");
            options.samples = *samples;
        }
    }
    std::string why;
    const player::platform::PlatformApi* platform = player::platform::loadPlatform(&why);
    if (!platform) {
        std::fprintf(stderr, "slime play: %s\n", why.c_str());
        return 1;
    }
    eng::TypeRegistry types;
    player::registerAll(types);
    return platform->play(types, options);
}

int shotCommand(int argc, char** argv) {
    player::platform::ShotOptions options;
    options.run.assetsDir = envOr("SLIME_ASSETS", SLIME_DEFAULT_ASSETS);
    options.run.prefsFile = envOr("SLIME_PREFS", "");
    options.run.logToStderr = true;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage("shot: " + std::string(arg) + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--script") {
            options.script = value;
        } else if (arg == "--out") {
            options.out = value;
        } else if (arg == "--prefs") {
            options.run.prefsFile = value;
        } else if (arg == "--size") {
            const auto size = parseSize(value);
            if (!size) return usage("shot: --size takes WxH, such as 540x960");
            options.size = *size;
        } else if (arg == "--msaa") {
            const auto samples = parseSamples(value);
            if (!samples) return usage("shot: --msaa takes samples per pixel, 0 to 16");
            options.samples = *samples;
        } else if (arg == "--frame" || arg == "--at") {
            char* end = nullptr;
            const double n = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end || !(n >= 0)) {
                return usage("shot: " + std::string(arg) + " takes a number of 0 or more");
            }
            if (arg == "--frame") options.frame = static_cast<long long>(n);
            if (arg == "--at") options.seconds = n;
        } else {
            return usage("shot: unexpected argument " + std::string(arg));
        }
    }
    if (options.out.empty() || options.out.extension() != ".png") {
        return usage("shot needs --out FILE.png");
    }
    if (options.scene.empty() && options.script.empty()) {
        return usage("shot needs --scene NAME or --script FILE");
    }
    if (options.frame && options.seconds) return usage("shot: give --frame or --at, not both");
    std::string why;
    const player::platform::PlatformApi* platform = player::platform::loadPlatform(&why);
    if (!platform) {
        std::fprintf(stderr, "slime shot: %s\n", why.c_str());
        return player::kExitMalformed;
    }
    eng::TypeRegistry types;
    player::registerAll(types);
    const player::RunReport report = platform->shot(types, std::move(options));
    if (report.exitCode != player::kExitPassed) {
        std::fprintf(stderr, "slime shot: %s\n", report.message.c_str());
    }
    return report.exitCode;
}

int autoplayCommand(int argc, char** argv) {
    std::string scene;
    std::filesystem::path out;
    bool window = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out") {
            if (i + 1 >= argc) return usage("autoplay: --out needs a folder");
            out = argv[++i];
        } else if (arg == "--window") {
            window = true;
        } else if (scene.empty() && !arg.starts_with("--")) {
            scene = arg;
        } else {
            return usage("autoplay: unexpected argument " + std::string(arg));
        }
    }
    if (scene.empty()) return usage("autoplay needs an activity scene, such as RollSlime, or all");
    const std::filesystem::path assets = envOr("SLIME_ASSETS", SLIME_DEFAULT_ASSETS);
    std::vector<std::string> scenes =
        scene == "all" ? player::autoplayScenes(assets) : std::vector<std::string>{scene};

    std::function<void(eng::Runtime&)> show;
    if (window) {
        std::string why;
        const player::platform::PlatformApi* platform = player::platform::loadPlatform(&why);
        if (!platform) {
            std::fprintf(stderr, "slime autoplay: no window: %s\n", why.c_str());
            return 1;
        }
        auto presenter = platform->autoplayWindow({540, 960});
        if (!presenter) {
            std::fprintf(stderr, "slime autoplay: no window: %s\n", presenter.error().c_str());
            return 1;
        }
        show = presenter.value();
    }
    for (const std::string& name : scenes) {
        eng::TypeRegistry types;
        player::registerAll(types);
        player::AutoplayOptions options{name, assets, out};
        const player::RunReport report = player::autoplay(
            types, options,
            out.empty() ? player::Shooter{} : player::platform::deferredShooter({540, 960}), show,
            [](const std::string& line) { std::printf("%s\n", line.c_str()); });
        if (report.exitCode != player::kExitPassed) {
            std::fprintf(stderr, "slime autoplay: %s\n", report.message.c_str());
            return report.exitCode;
        }
        std::printf("%s: played to its end\n", name.c_str());
    }
    if (!out.empty()) std::printf("screenshots in %s\n", out.string().c_str());
    return 0;
}

int checkCommand(int argc, char** argv) {
    std::filesystem::path assets = envOr("SLIME_ASSETS", SLIME_DEFAULT_ASSETS);
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg != "--assets" || i + 1 >= argc) {
            return usage("check: unexpected argument " + std::string(arg));
        }
        assets = argv[++i];
    }
    eng::TypeRegistry types;
    player::registerAll(types);
    const player::CheckReport report = player::checkAssets(types, assets);
    for (const std::string& problem : report.problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    std::printf("checked %d scenes, %d resources and %d input scripts in %s: %zu problem%s\n",
                report.scenes, report.resources, report.scripts, assets.string().c_str(),
                report.problems.size(), report.problems.size() == 1 ? "" : "s");
    return report.problems.empty() ? 0 : 1;
}

int typesCommand(int argc, char** argv) {
    if (argc > 2) return usage("types: unexpected argument " + std::string(argv[2]));
    eng::TypeRegistry types;
    player::registerAll(types);
    std::printf("%s\n", player::typesJson(types).dump(2).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "script") return scriptCommand(argc, argv);
    if (command == "play") return playCommand(argc, argv);
    if (command == "shot") return shotCommand(argc, argv);
    if (command == "autoplay") return autoplayCommand(argc, argv);
    if (command == "check") return checkCommand(argc, argv);
    if (command == "types") return typesCommand(argc, argv);
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return usage(command.empty() ? "" : "unknown command " + std::string(command));
}
