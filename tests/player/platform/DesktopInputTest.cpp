// The desktop's input as the game sees it: the letter-box between window and virtual screen,
// the mouse as finger 0, keys and axes, and clicks that the kits' overlays take for themselves.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "kits/Kits.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "player/platform/sdl/DesktopCursor.h"
#include "player/platform/sdl/GlRenderer.h"
#include "player/platform/sdl/KitOverlays.h"
#include "player/platform/sdl/MouseTouchInput.h"

namespace player::platform {
namespace {

const glm::vec2 kScreen{1080.0f, 1920.0f};

TEST(ViewportTest, letterBoxKeepsTheVirtualShape) {
    struct Case {
        glm::ivec2 window;
        Viewport want;
    };
    for (const Case& c : {Case{{540, 960}, {0, 0, 540, 960}},
                          Case{{1000, 960}, {230, 0, 540, 960}},     // bars left and right
                          Case{{540, 1200}, {0, 120, 540, 960}}}) {  // bars above and below
        const Viewport v = Viewport::fit(c.window, kScreen);
        EXPECT_EQ(v.x, c.want.x);
        EXPECT_EQ(v.y, c.want.y);
        EXPECT_EQ(v.width, c.want.width);
        EXPECT_EQ(v.height, c.want.height);
    }
}

TEST(ViewportTest, windowPointsMapToVirtualPixelsFromTheBottomLeft) {
    const Viewport v = Viewport::fit({1000, 960}, kScreen);
    struct Case {
        glm::vec2 window, want;
    };
    for (const Case& c : {Case{{230, 960}, {0, 0}},          // bottom-left of the picture
                          Case{{770, 0}, {1080, 1920}},      // top-right
                          Case{{500, 480}, {540, 960}},      // the middle
                          Case{{100, 480}, {-260, 960}}}) {  // in the left bar: off screen
        const glm::vec2 p = v.toVirtual(c.window, 960, kScreen);
        EXPECT_NEAR(p.x, c.want.x, 0.01f);
        EXPECT_NEAR(p.y, c.want.y, 0.01f);
    }
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

/// Window pixels of a 540 x 960 window: half the virtual screen, y flipped.
glm::vec2 halfScale(glm::vec2 p) {
    return {p.x * 2.0f, (960.0f - p.y) * 2.0f};
}

/// One frame of the window: its events through `mouse`, then the next frame's start.
void playFrame(MouseTouchInput& mouse, eng::Input& input, std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) mouse.handle(e, input, halfScale, nullptr, kScreen);
    mouse.beginFrame(input);
    input.beginFrame();
}

TEST(MouseTouchInputTest, leftButtonIsFingerZeroThroughItsPhases) {
    eng::Input input;
    MouseTouchInput mouse;
    auto frame = [&](std::initializer_list<SDL_Event> events) { playFrame(mouse, input, events); };
    frame({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 900)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(200, 120));
    EXPECT_TRUE(input.getMouseButton(0));

    frame({mouseMotion(110, 880, 10, -20)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Moved);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(220, 160));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 2.0f);  // 20 virtual pixels, a tenth
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 4.0f);  // up the screen is positive

    frame({});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.0f);

    frame({mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 880)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Ended);
    frame({});
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(MouseTouchInputTest, otherButtonsKeysAndAxes) {
    eng::Input input;
    MouseTouchInput mouse;
    for (const SDL_Event& e :
         {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), key(SDL_KEYDOWN, SDLK_LEFT),
          key(SDL_KEYDOWN, SDLK_w), key(SDL_KEYDOWN, SDLK_SPACE)}) {
        mouse.handle(e, input, halfScale, nullptr, kScreen);
    }
    mouse.beginFrame(input);
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);  // only the left button touches
    EXPECT_TRUE(input.getMouseButtonDown(1));
    EXPECT_TRUE(input.getKeyDown("left"));
    EXPECT_TRUE(input.getKey("space"));
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Jump"), 1.0f);

    mouse.handle(key(SDL_KEYUP, SDLK_LEFT), input, halfScale, nullptr, kScreen);
    mouse.handle(key(SDL_KEYDOWN, SDLK_d), input, halfScale, nullptr, kScreen);
    mouse.beginFrame(input);
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(input.getKeyUp("left"));
}

TEST(MouseTouchInputTest, aHeldPointerTurnsTheMouseAxesOnly) {
    eng::Input input;
    MouseTouchInput mouse;
    auto frame = [&](std::initializer_list<SDL_Event> events) { playFrame(mouse, input, events); };
    frame({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 900)});
    mouse.setLocked(true);
    // Relative mode reports the motion while the pointer stays where the window holds it.
    frame({mouseMotion(100, 900, 10, -20)});
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), 4.0f);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Stationary);
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(200, 120));
    EXPECT_EQ(input.mousePosition(), glm::vec2(200, 120));
    mouse.setLocked(false);
    frame({mouseMotion(110, 880, 10, -20)});
    EXPECT_EQ(input.getTouch(0).phase, eng::TouchPhase::Moved);
    EXPECT_EQ(input.mousePosition(), glm::vec2(220, 160));
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // fractions of the window, as SDL reports fingers
    e.tfinger.y = y;
    return e;
}

/// The touches of a frame as (finger id, phase), in the order the game sees them.
std::vector<std::pair<int, eng::TouchPhase>> touchesOf(const eng::Input& input) {
    std::vector<std::pair<int, eng::TouchPhase>> out;
    for (const eng::Touch& t : input.touches()) out.emplace_back(t.fingerId, t.phase);
    return out;
}

// Fingers of a touch screen are touches of their own beside the mouse: each keeps its id while
// down, a lifted id is given to the next finger, and SDL's mouse copy of a finger is not a
// second touch.
TEST(MouseTouchInputTest, eachFingerIsATouchOfItsOwn) {
    using P = eng::TouchPhase;
    using Touches = std::vector<std::pair<int, P>>;
    eng::Input input;
    MouseTouchInput touch;
    touch.setWindowSize({540, 960});
    auto frame = [&](std::initializer_list<SDL_Event> events) {
        playFrame(touch, input, events);
        return touchesOf(input);
    };
    SDL_Event copyDown = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    copyDown.button.which = SDL_TOUCH_MOUSEID;
    SDL_Event copyMove = mouseMotion(20, 20, 10, 10);
    copyMove.motion.which = SDL_TOUCH_MOUSEID;

    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 70, 0.5f, 0.25f), copyDown, copyMove}),
              (Touches{{0, P::Began}}));
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(540, 1440));
    EXPECT_EQ(input.mousePosition(), glm::vec2(540, 1440)) << "finger 0 is the pointer";
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 9, 0.1f, 0.9f)}),
              (Touches{{0, P::Stationary}, {1, P::Began}}));
    EXPECT_EQ(frame({finger(SDL_FINGERMOTION, 70, 0.6f, 0.25f)}),
              (Touches{{0, P::Moved}, {1, P::Stationary}}));
    EXPECT_EQ(input.getTouch(0).position, glm::vec2(648, 1440));
    EXPECT_EQ(frame({finger(SDL_FINGERUP, 70, 0.6f, 0.25f)}),
              (Touches{{0, P::Ended}, {1, P::Stationary}}));
    // The mouse joins in, taking the id the first finger left.
    EXPECT_EQ(frame({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 270, 480)}),
              (Touches{{1, P::Stationary}, {0, P::Began}}));
    EXPECT_EQ(frame({finger(SDL_FINGERDOWN, 70, 0.2f, 0.2f)}),
              (Touches{{1, P::Stationary}, {0, P::Stationary}, {2, P::Began}}));
    // A motion or lift of a finger that never went down is nobody's.
    EXPECT_EQ(frame({finger(SDL_FINGERUP, 5, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 6, 0.2f, 0.2f)}),
              (Touches{{1, P::Stationary}, {0, P::Stationary}, {2, P::Stationary}}));
    // A page sent to the background may never hear its fingers lift.
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    const Touches ended = frame({lost});
    EXPECT_EQ(ended.size(), 3u);
    for (const auto& [id, phase] : ended) EXPECT_EQ(phase, P::Ended) << "finger " << id;
    EXPECT_TRUE(frame({}).empty());
}

TEST(MouseTouchInputTest, fingersWaitForTheWindowSize) {
    eng::Input input;
    MouseTouchInput touch;
    touch.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), input, halfScale, nullptr, kScreen);
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0) << "a finger placed on a window of no size lands nowhere";
}

// Escape with the pointer held lets it go and keeps it free against a scene that asks for the
// lock every frame, until a click; Escape with it free quits.
TEST(DesktopCursorTest, escapeLetsAHeldPointerGoBeforeItQuits) {
    eng::Cursor locked, hidden;
    locked.setLocked(true);
    locked.setVisible(false);
    hidden.setVisible(false);
    enum class Do { Escape, Click, Look };
    struct Step {
        Do what;
        const eng::Cursor* wanted;
        EscapeAction action;  // for Escape
        bool showsLocked;     // the look after the step
    };
    const Step steps[] = {
        {Do::Escape, &hidden, EscapeAction::Quit, false},  // hidden but free: out
        {Do::Look, &locked, {}, true},
        {Do::Escape, &locked, EscapeAction::Unlock, false},  // held: let go
        {Do::Look, &locked, {}, false},                      // asked again: stays free
        {Do::Escape, &locked, EscapeAction::Quit, false},    // free now: out
        {Do::Click, &locked, {}, true},                      // the player gives it back
        {Do::Escape, &locked, EscapeAction::Unlock, false},
        {Do::Look, &hidden, {}, false},  // the game lets go itself (a scene load)...
        {Do::Look, &locked, {}, true},   // ...so its next lock holds at once
    };
    DesktopCursor cursor;
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        if (s.what == Do::Escape) {
            EXPECT_EQ(cursor.escape(*s.wanted), s.action);
        }
        if (s.what == Do::Click) cursor.click();
        const eng::Cursor look = cursor.shown(*s.wanted);
        EXPECT_EQ(look.locked(), s.showsLocked);
        // The game's own look, or, while let go, the system's: shown and free.
        const bool letGo = s.wanted->locked() && !s.showsLocked;
        EXPECT_TRUE(look == (letGo ? eng::Cursor{} : *s.wanted));
    }
}

/// A game host whose kits show a full-screen ad or a form on request.
class OverlayTest : public ::testing::Test {
  protected:
    OverlayTest() {
        registerAll(types_);
        host_ = std::make_unique<GameHost>(types_, std::string(SLIME_SOURCE_DIR) + "/assets");
        ads().setInteractive(true);
        ads().initialize();
        host_->runtime().step(0.016f);
    }
    kits::ads::SimulatedAds& ads() { return host_->kits().simulatedAds(); }
    /// A click at the centre of the overlay's button labelled `label`.
    void click(KitOverlays& overlays, const std::string& label, MouseTouchInput& mouse) {
        for (const OverlayShape& s : overlays.shapes(kScreen, 0.0)) {
            if (s.kind != OverlayShape::Kind::Text || s.text != label) continue;
            const glm::vec2 c = s.rect.center();
            const glm::vec2 window{c.x / 2.0f, 960.0f - c.y / 2.0f};
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                mouse.handle(mouseButton(type, SDL_BUTTON_LEFT, int(window.x), int(window.y)),
                             host_->runtime().input(), halfScale, &overlays, kScreen);
            }
            return;
        }
        ADD_FAILURE() << "no button " << label;
    }

    eng::TypeRegistry types_;
    std::unique_ptr<GameHost> host_;
};

TEST_F(OverlayTest, interstitialClosesOnItsCloseButtonAndKeepsTheClickFromTheGame) {
    bool closed = false;
    ads().showInterstitial(std::nullopt, [&] { closed = true; });
    ASSERT_TRUE(ads().interstitialShowing());
    KitOverlays overlays(host_->kits());
    MouseTouchInput mouse;
    EXPECT_TRUE(overlays.modal());
    click(overlays, "\u00d7", mouse);
    EXPECT_FALSE(ads().interstitialShowing());
    host_->runtime().step(0.016f);
    host_->runtime().step(0.016f);
    EXPECT_TRUE(closed);
    EXPECT_EQ(host_->runtime().input().touchCount(), 0);
}

// A finger on a full-screen ad answers it as a click does; a second finger meanwhile reaches
// neither the ad nor the game.
TEST_F(OverlayTest, aFingerTapsTheOverlayAndAnotherStaysOffTheGame) {
    ads().showInterstitial(std::nullopt, [] {});
    KitOverlays overlays(host_->kits());
    MouseTouchInput touch;
    touch.setWindowSize({540, 960});
    glm::vec2 close{};
    for (const OverlayShape& s : overlays.shapes(kScreen, 0.0)) {
        if (s.kind == OverlayShape::Kind::Text && s.text == "\u00d7") close = s.rect.center();
    }
    const glm::vec2 at{close.x / 1080.0f, 1.0f - close.y / 1920.0f};
    eng::Input& input = host_->runtime().input();
    for (const SDL_Event& e :
         {finger(SDL_FINGERDOWN, 4, at.x, at.y), finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
          finger(SDL_FINGERUP, 5, 0.5f, 0.5f)}) {
        touch.handle(e, input, halfScale, &overlays, kScreen);
    }
    EXPECT_TRUE(ads().interstitialShowing());
    touch.handle(finger(SDL_FINGERUP, 4, at.x, at.y), input, halfScale, &overlays, kScreen);
    EXPECT_FALSE(ads().interstitialShowing());
    host_->runtime().step(0.016f);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(OverlayTest, rewardedVideoAnswersWithTheChoiceClicked) {
    struct Case {
        const char* label;
        bool watched;
    };
    for (const Case& c : {Case{"Watched", true}, Case{"Close", false}}) {
        SCOPED_TRACE(c.label);
        std::optional<bool> result;
        ads().showRewarded(std::nullopt, [&](bool watched) { result = watched; });
        ASSERT_TRUE(ads().rewardedShowing());
        KitOverlays overlays(host_->kits());
        MouseTouchInput mouse;
        // A click beside the buttons does nothing but stays off the game.
        EXPECT_TRUE(overlays.press({540, 1800}, kScreen));
        overlays.release({540, 1800}, kScreen);
        EXPECT_TRUE(ads().rewardedShowing());
        click(overlays, c.label, mouse);
        EXPECT_FALSE(ads().rewardedShowing());
        for (int i = 0; i < 3; ++i) host_->runtime().step(0.016f);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.watched);
    }
}

TEST_F(OverlayTest, aPressThatSlidesOffTheButtonDoesNotAct) {
    ads().showInterstitial(std::nullopt, [] {});
    KitOverlays overlays(host_->kits());
    glm::vec2 close{};
    for (const OverlayShape& s : overlays.shapes(kScreen, 0.0)) {
        if (s.kind == OverlayShape::Kind::Text && s.text == "\u00d7") close = s.rect.center();
    }
    ASSERT_TRUE(overlays.press(close, kScreen));
    overlays.release({100, 100}, kScreen);
    EXPECT_TRUE(ads().interstitialShowing());
}

TEST_F(OverlayTest, bannerTakesClicksOnItsStripOnly) {
    ads().showBanner(kits::ads::BannerPosition::Bottom, kits::ads::BannerType::Banner);
    KitOverlays overlays(host_->kits());
    EXPECT_FALSE(overlays.modal());
    EXPECT_TRUE(overlays.press({540, 20}, kScreen));
    overlays.release({540, 20}, kScreen);
    EXPECT_FALSE(overlays.press({540, 1000}, kScreen));
}

}  // namespace
}  // namespace player::platform
