// The game as `slime play` sets it up, driven by the desktop's mouse events through the kits'
// overlays: links the player clicks reach the URL opener the player installs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Url.h"
#include "engine/ui/UIRect.h"
#include "kits/Kits.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "player/platform/sdl/KitOverlays.h"
#include "player/platform/sdl/MouseTouchInput.h"
#include "player/platform/sdl/Player.h"

namespace player::platform {
namespace {

const glm::vec2 kScreen{1080.0f, 1920.0f};

/// A 540 x 960 window over the virtual screen: half the size, y from the top.
glm::vec2 toVirtual(glm::vec2 window) {
    return {window.x * 2.0f, (960.0f - window.y) * 2.0f};
}
glm::ivec2 toWindow(glm::vec2 p) {
    return {int(p.x / 2.0f), int(960.0f - p.y / 2.0f)};
}

class PlayHostTest : public ::testing::Test {
  protected:
    PlayHostTest() {
        registerAll(types_);
        host_ = std::make_unique<GameHost>(types_, std::string(SLIME_SOURCE_DIR) + "/assets");
        configureForPlay(*host_, urls_);
        overlays_ = std::make_unique<KitOverlays>(host_->kits());
    }
    eng::Runtime& runtime() { return host_->runtime(); }

    /// Plays `frames` frames; `events` are handled before the first, as the window's loop does.
    void play(int frames, const std::vector<SDL_Event>& events = {}) {
        for (int i = 0; i < frames; ++i) {
            if (i == 0) {
                for (const SDL_Event& e : events) {
                    mouse_.handle(e, runtime().input(), toVirtual, overlays_.get(), kScreen);
                }
            }
            mouse_.beginFrame(runtime().input());
            runtime().step(1.0f / 60.0f);
        }
    }
    /// A left click at virtual point `p`: the button goes down in one frame, up in the next.
    void clickAt(glm::vec2 p) {
        const glm::ivec2 w = toWindow(p);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = w.x;
            e.button.y = w.y;
            play(1, {e});
        }
    }
    /// A click on the overlay button labelled `label`.
    void clickOverlay(const std::string& label) {
        for (const OverlayShape& s : overlays_->shapes(kScreen, 0.0)) {
            if (s.kind == OverlayShape::Kind::Text && s.text == label)
                return clickAt(s.rect.center());
        }
        ADD_FAILURE() << "no overlay button " << label;
    }
    /// A click on the middle of the UI element at `path`.
    void clickElement(const std::string& path) {
        eng::GameObject* o = runtime().find(path);
        ASSERT_NE(o, nullptr) << path;
        const auto* rect = o->getComponent<eng::UIRect>();
        ASSERT_NE(rect, nullptr) << path;
        clickAt(rect->screenRect().center());
    }

    eng::TypeRegistry types_;
    eng::RecordingUrlOpener urls_;  // outlives the host
    std::unique_ptr<GameHost> host_;
    std::unique_ptr<KitOverlays> overlays_;
    MouseTouchInput mouse_;
};

TEST_F(PlayHostTest, privacyAndPromotionClicksReachTheInstalledOpener) {
    ASSERT_TRUE(runtime().loadScene(0));
    play(36);
    // The first screen asks for consent and waits, as the window does, until it is answered.
    ASSERT_TRUE(host_->kits().simulatedConsent().formShowing());
    clickOverlay("Consent");
    play(4);
    ASSERT_FALSE(overlays_->modal());

    clickElement("/Canvas/Privacy");
    clickElement("/Canvas/MoreGames");
    ASSERT_EQ(urls_.urls().size(), 2u) << "a click swallowed on the way, or no opener installed";
    EXPECT_EQ(urls_.urls()[0], "https://slimeworkshop.example/privacy");
    EXPECT_TRUE(urls_.urls()[1].starts_with("https://slimeworkshop.example/games/"));
}

}  // namespace
}  // namespace player::platform
