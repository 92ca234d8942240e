// What a web page's address asks of the game (`?frameTime=0.02&manual=1&scene=selection`):
// read once when the page starts, each bad value reported and ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player::platform {

struct PageOptions {
    /// Seconds each frame steps instead of the wall clock's, so that pictures repeat.
    std::optional<float> frameTime;
    /// Frames run only when the page's script asks for them, never on their own.
    bool manual = false;
    /// The scene to start in; empty: the build's first.
    std::string scene;
};

/// The longest fixed frame time a page may ask for: the longest step the desktop plays.
inline constexpr float kMaxPageFrameTime = 0.1f;

/// Reads a query string (with or without its leading '?'). Each bad value adds an error that
/// names the parameter and what it held, and leaves that option as it was; parameters of other
/// names are left to whoever else reads the address.
PageOptions parsePageQuery(std::string_view query, std::vector<std::string>& errors);

}  // namespace player::platform
