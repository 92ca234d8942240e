// The window's frame as both its drivers use it, the desktop's loop and the page's: the events
// since the last frame, one step of the time it is given, a picture. Escape with the pointer free
// ends a desktop session; a page has nothing to quit, so there it only frees the pointer.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Url.h"
#include "player/Registration.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/PlaySession.h"

namespace player::platform {
namespace {

void pushEscape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
}

TEST(PlaySessionTest, framesStepTheTimeGivenAndEscapeEndsOnlyADesktopSession) {
    auto made = GlContext::create({});
    if (!made) GTEST_SKIP() << "no OpenGL context can be made here: " << made.error();
    GlContext& gl = *made.value();
    eng::TypeRegistry types;
    registerAll(types);
    // One empty scene: what is under test is the frame, not a scene's load.
    const std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("slime-session-" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::create_directories(assets / "resources");
    std::ofstream(assets / "scenes/build.json") << R"({"scenes": ["empty"]})";
    std::ofstream(assets / "scenes/empty.json") << R"({"objects": []})";
    struct Case {
        const char* where;
        bool escapeQuits;
    };
    for (const Case& c : {Case{"desktop", true}, Case{"page", false}}) {
        SCOPED_TRACE(c.where);
        eng::RecordingUrlOpener urls;
        PlaySession session(gl, types, nullptr, urls, {assets, 0, c.escapeQuits});
        ASSERT_TRUE(session.runtime().loadScene(0));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_TRUE(session.frame(0.05f));
        ASSERT_TRUE(session.frame(0.025f));
        EXPECT_NEAR(session.runtime().time().unscaledTime, 0.075, 1e-6);
        EXPECT_EQ(session.runtime().time().frameCount, 2);

        pushEscape();
        EXPECT_EQ(session.frame(0.05f), !c.escapeQuits);
        // A frame that ends the session steps nothing.
        EXPECT_EQ(session.runtime().time().frameCount, c.escapeQuits ? 2 : 3);
    }
    std::filesystem::remove_all(assets);
}

}  // namespace
}  // namespace player::platform
