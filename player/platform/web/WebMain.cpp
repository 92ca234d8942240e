// The game as a web page: the entry point of build/web/play/slime-play.js. It reads the page's
// address, brings the saved preferences in from the browser's storage, then plays frames on the
// browser's animation frames (or only when the page's script asks), keeping window.slime
// current for tests and tools.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "player/Registration.h"
#include "player/platform/PageOptions.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/PlaySession.h"
#include "player/platform/sdl/SdlAudioOutput.h"
#include "player/platform/web/WebUrlOpener.h"

// In player/platform/web/sdl-needs.js: keeps the script helpers SDL's sound needs.
extern "C" void slime_keep_sdl_helpers();

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kPrefsDir = "/prefs";
constexpr const char* kPrefsFile = "/prefs/prefs.json";

// The page's script is JavaScript, which the C++ formatter would break apart.
// clang-format off
EM_JS(void, slime_js_console_error, (const char* text), {
    console.error(UTF8ToString(text));
});

// A start that failed says so on the page too, where the player looks.
EM_JS(void, slime_js_show_problem, (const char* text), {
    var line = document.getElementById("status");
    if (line) {
        line.textContent = "The game cannot start: " + UTF8ToString(text);
        line.style.display = "block";
    }
});

EM_JS(char*, slime_js_query, (), {
    var text = String(document.location.search || "");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// What the page needs before the game's window exists.
EM_JS(void, slime_js_prepare_page, (), {
    var canvas = Module["canvas"];
    // A picture taken between frames must show the last one, not a cleared buffer.
    var getContext = canvas.getContext;
    canvas.getContext = function(type, attributes) {
        if (type === "webgl2" || type === "webgl") {
            attributes = Object.assign({}, attributes || {}, {preserveDrawingBuffer: true});
        }
        return getContext.call(this, type, attributes);
    };
    // SDL places a mouse press where the last motion was; a press with no motion before it (a
    // tap from a test, a pen) would land somewhere else. A motion to the press's own place,
    // sent just before SDL hears the press, puts it right.
    var place = function(e) {
        if (document.pointerLockElement) return;
        if (e.type === "mousedown" && e.target !== canvas) return;
        canvas.dispatchEvent(new MouseEvent("mousemove", {
            clientX: e.clientX, clientY: e.clientY, screenX: e.screenX, screenY: e.screenY
        }));
    };
    window.addEventListener("mousedown", place, true);
    window.addEventListener("mouseup", place, true);
    // Browsers start sound only from a player's gesture: each one resumes SDL's audio context
    // until it runs (and again if the system suspended it).
    var resume = function() {
        var sdl = Module["SDL2"];
        if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") {
            sdl.audioContext.resume();
        }
    };
    ["touchend", "mousedown", "pointerup", "keydown"].forEach(function(type) {
        document.addEventListener(type, resume, true);
    });
});

// Mounts the browser's storage at `dir` and reads it in; the game starts once it is there.
// When it cannot be read the game starts without it and never writes it back, so the saved
// progress is not replaced by an empty store.
EM_JS(void, slime_js_load_prefs, (const char* dir), {
    var path = UTF8ToString(dir);
    var state = {ok: false, busy: false, again: false};
    Module["slimePrefs"] = state;
    try {
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.error("slime: no lasting storage for preferences (" + e + "); they last this visit only");
        Module["_slime_web_begin"]();
        return;
    }
    FS.syncfs(true, function(err) {
        if (err) {
            console.error("slime: the saved preferences cannot be read (" + err + "); they last this visit only");
        } else {
            state.ok = true;
        }
        Module["_slime_web_begin"]();
    });
});

// Copies the preferences to the browser's storage; a copy asked for while one runs follows it.
EM_JS(void, slime_js_store_prefs, (), {
    var state = Module["slimePrefs"];
    if (!state || !state.ok) return;
    if (state.busy) {
        state.again = true;
        return;
    }
    state.busy = true;
    var done = function(err) {
        if (err) console.error("slime: the preferences cannot be stored (" + err + ")");
        if (state.again) {
            state.again = false;
            FS.syncfs(false, done);
        } else {
            state.busy = false;
        }
    };
    FS.syncfs(false, done);
});

EM_JS(void, slime_js_publish, (), {
    window.slime = {
        ready: false,
        frames: 0,
        scene: "",
        firstFrameMs: null,
        step: function(n) {
            n = Number(n === undefined ? 1 : n);
            if (!Number.isInteger(n) || n < 0) {
                throw new RangeError("slime.step: " + n + " is not a count of frames");
            }
            Module["_slime_web_step"](n);
            return window.slime.frames;
        }
    };
});

EM_JS(void, slime_js_frame_done, (int frames, const char* scene), {
    var s = window.slime;
    if (!s.ready) {
        s.firstFrameMs = performance.now();
        s.ready = true;
    }
    s.frames = frames;
    s.scene = UTF8ToString(scene);
});
// clang-format on

using namespace player::platform;

struct Page {
    PageOptions options;
    eng::TypeRegistry types;
    std::unique_ptr<GlContext> gl;
    std::unique_ptr<SdlAudioOutput> audio;
    WebUrlOpener urls;
    std::unique_ptr<PlaySession> session;
    double last = 0.0;  ///< ms, emscripten_get_now() at the previous frame
    int frames = 0;
    std::uint64_t saves = 0;
    bool stopped = false;
};

Page* page = nullptr;

void fail(const std::string& text) {
    slime_js_console_error(("slime: " + text).c_str());
}

/// A problem the game cannot start past: on the console and on the page.
void fatal(const std::string& text) {
    fail(text);
    slime_js_show_problem(text.c_str());
}

void frame() {
    if (page->stopped) return;
    const double now = emscripten_get_now();
    const float wall = std::clamp(float((now - page->last) / 1000.0), 0.0f, kMaxPageFrameTime);
    page->last = now;
    eng::Runtime& runtime = page->session->runtime();
    const bool going = page->session->frame(page->options.frameTime.value_or(wall));
    if (runtime.prefs().saveCount() != page->saves) {
        page->saves = runtime.prefs().saveCount();
        slime_js_store_prefs();
    }
    if (!going) {
        // The page is going away: what is left unsaved goes now.
        page->stopped = true;
        runtime.prefs().save();
        slime_js_store_prefs();
        emscripten_cancel_main_loop();
        return;
    }
    ++page->frames;
    slime_js_frame_done(page->frames, runtime.activeScene().name().c_str());
}

void loopFrame(void*) {
    frame();
}

bool loadStartScene() {
    eng::Runtime& runtime = page->session->runtime();
    const std::string& scene = page->options.scene;
    if (!scene.empty()) {
        if (!page->session->host().provider().exists(scene)) {
            fail("URL parameter scene=" + scene + ": no such scene; starting the build's first");
        } else if (runtime.loadSceneNow(scene)) {
            return true;
        } else {
            fail("scene " + scene + " does not load (see above); starting the build's first");
        }
    }
    if (!page->session->host().provider().buildListError().empty()) {
        fatal(page->session->host().provider().buildListError());
        return false;
    }
    if (!runtime.loadScene(0)) {
        fatal("scene 0 of the build list does not load (see the console)");
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

/// Starts the game once the preferences are in (called from the page's storage read).
EMSCRIPTEN_KEEPALIVE void slime_web_begin() {
    auto context = GlContext::create({true, {540, 960}, "Slime Workshop"});
    if (!context) {
        fatal(context.error());
        return;
    }
    page->gl = std::move(context.value());
    page->audio = std::make_unique<SdlAudioOutput>();
    if (!page->audio->open()) fail("no sound (" + page->audio->problem() + ")");
    // No offscreen multisampling: the browser's canvas has a single sample and a format of its
    // own, and phones' screens are dense enough to do without.
    page->session =
        std::make_unique<PlaySession>(*page->gl, page->types, page->audio.get(), page->urls,
                                      PlaySession::Options{kAssets, 0, false});
    page->session->runtime().prefs().open(kPrefsFile);
    page->saves = page->session->runtime().prefs().saveCount();
    if (!loadStartScene()) return;
    std::fprintf(stderr, "slime: playing on %s\n", page->gl->rendererName().c_str());
    page->last = emscripten_get_now();
    slime_js_publish();
    if (!page->options.manual) emscripten_set_main_loop_arg(loopFrame, nullptr, 0, false);
}

/// Plays `count` frames now, each one's events, step, picture (window.slime.step).
EMSCRIPTEN_KEEPALIVE void slime_web_step(int count) {
    if (!page || !page->session) return;
    for (int i = 0; i < count && !page->stopped; ++i) frame();
}

}  // extern "C"

int main() {
    page = new Page();  // lives as long as the page: the browser's loop calls into it
    std::vector<std::string> errors;
    char* query = slime_js_query();
    page->options = parsePageQuery(query, errors);
    std::free(query);
    for (const std::string& e : errors) fail(e);
    player::registerAll(page->types);
    // The text's fonts are packed with the page (cmake/WebPlayer.cmake).
    setenv("SLIME_FONTS", "/fonts", 1);
    // Fingers come as fingers; SDL's copy of each as the mouse would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    slime_keep_sdl_helpers();
    slime_js_prepare_page();
    slime_js_load_prefs(kPrefsDir);
    return 0;
}
