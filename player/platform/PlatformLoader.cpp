#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "player/platform/PlatformApi.h"

namespace player::platform {

namespace {

/// The folder of the running executable: the module is built and installed beside it.
std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(".") : self.parent_path();
}

}  // namespace

const PlatformApi* loadPlatform(std::string* why) {
    static const PlatformApi* api = nullptr;
    static std::string problem;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // A fixed file beside the executable, never a name searched for on a path the
        // environment could point elsewhere.
        const std::string file = (executableFolder() / "libslime-platform.so").string();
        void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* err = ::dlerror();
            problem = "the desktop platform cannot be loaded: " + std::string(err ? err : file);
        } else if (auto* entry = reinterpret_cast<const PlatformApi* (*)()>(
                       ::dlsym(module, "slime_platform_api"))) {
            api = entry();
        } else {
            problem = file + " has no platform entry point";
        }
    }
    if (!api && why) *why = problem;
    return api;
}

Shooter deferredShooter(glm::ivec2 size) {
    return [size, shooter = Shooter{}](eng::Runtime& runtime,
                                       const std::filesystem::path& file) mutable -> eng::Status {
        if (!shooter) {
            std::string why;
            const PlatformApi* api = loadPlatform(&why);
            if (!api) return eng::Error{"cannot write " + file.string() + ": " + why};
            shooter = api->lazyShooter(size, kShotSamples);
        }
        return shooter(runtime, file);
    };
}

}  // namespace player::platform
