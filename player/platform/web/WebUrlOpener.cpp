#include "player/platform/web/WebUrlOpener.h"

#include <emscripten.h>

namespace {

// The page's script is JavaScript, which the C++ formatter would break apart.
// clang-format off
// With noopener the browser returns null even when the window opened, so only a throw (a
// blocked or malformed URL) counts as failure.
EM_JS(int, slime_js_open_url, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        console.error("slime: cannot open " + UTF8ToString(url) + ": " + e);
        return 0;
    }
});
// clang-format on

}  // namespace

namespace player::platform {

bool WebUrlOpener::open(const std::string& url) {
    // Checked again here: this is the one place a string becomes a page the browser loads, and
    // a javascript: link would run inside it.
    if (!eng::isWebLink(url)) return false;
    return slime_js_open_url(url.c_str()) != 0;
}

}  // namespace player::platform
