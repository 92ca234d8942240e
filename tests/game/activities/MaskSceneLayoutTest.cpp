// The mask scene's layout under its own script and the real physics: where a tap pounds, that
// every mask's pieces fall into the mortar and a strike breaks their loose parts off into it,
// that the squeezed mix rests on the mortar's floor and rides along when the mortar moves, and
// that the stage buttons keep clear of the mortar. The stages themselves are played by the
// mask-making input scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIRect.h"
#include "game/activities/mask/maskScene.h"
#include "game/activities/shared/ActivitySteps.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

using Phase = eng::TouchPhase;

// The script's pound areas: a hit point's world x and z strictly inside.
struct Area {
    float minX, maxX, minZ, maxZ;
    bool holds(const glm::vec3& p) const {
        return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ;
    }
};
constexpr Area kFirst{-0.5f, 1.2f, 4.96f, 6.46f};
constexpr Area kSecond{-0.6f, 1.0f, 4.8f, 6.3f};
constexpr float kReach = 100.0f;
constexpr float kHole = 0.44f;  // the mortar's hole, from its centre, as laid out

class MaskSceneLayout : public ActivityFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(rt().loadSceneNow("mask"));
        step();
        mask = rt().findObjectOfType<game::maskScene>();
        ASSERT_NE(mask, nullptr);
        mortar = rt().find("/pestle");
        ASSERT_NE(mortar, nullptr);
    }
    glm::vec3 centre() const { return mortar->transform().position(); }
    glm::vec2 screenOf(const glm::vec3& world) {
        return glm::vec2(eng::Camera::main(rt())->worldToScreenPoint(world));
    }
    /// Where in the mortar's hole a thing lies: its distance from the axis, across.
    float offAxis(const glm::vec3& p) const {
        return glm::length(glm::vec2(p.x - centre().x, p.z - centre().z));
    }
    float floorY() {
        auto hit = game::activity::screenHit(rt(), screenOf(centre()), kReach);
        EXPECT_TRUE(hit);
        return hit ? hit->point.y : 0.0f;
    }
    void touch(Phase phase, glm::vec2 at) {
        rt().input().queueTouch(0, phase, at);
        step();
    }
    void seconds(float s) { step(static_cast<int>(std::lround(s * 60.0f))); }
    /// Points round the axis at `fraction` of the hole, on the floor.
    std::vector<glm::vec3> ring(float fraction, float y) const {
        std::vector<glm::vec3> out;
        for (int k = 0; k < 8; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / 8.0f;
            out.push_back(centre() + glm::vec3(std::cos(a), 0, std::sin(a)) * kHole * fraction);
            out.back().y = y;
        }
        return out;
    }

    game::maskScene* mask = nullptr;
    eng::GameObject* mortar = nullptr;
};

TEST_F(MaskSceneLayout, TapsInTheMortarPoundInBothStagesAndTapsBesideItInNeither) {
    const float floor = floorY();
    struct Tap {
        std::string what;
        glm::vec2 at;
        bool pounds;
    };
    // The pixels the input scripts use, and points across the hole; beside the mortar the
    // ray meets the worktop or the stand, outside both areas.
    std::vector<Tap> taps = {{"the mortar's centre", {570, 792}, true},
                             {"the worktop right of the mortar", {922, 506}, false},
                             {"the worktop left of the mortar", {177, 422}, false},
                             {"the worktop behind, to the right", {824, 959}, false},
                             {"the worktop in front of it", {570, 420}, false}};
    for (const glm::vec3& p : ring(0.8f, floor)) taps.push_back({"the hole", screenOf(p), true});
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.what + " at " + std::to_string(tap.at.x) + ", " +
                     std::to_string(tap.at.y));
        auto hit = game::activity::screenHit(rt(), tap.at, kReach);
        if (tap.pounds) {
            ASSERT_TRUE(hit);
            EXPECT_TRUE(kFirst.holds(hit->point) && kSecond.holds(hit->point))
                << "hit at " << hit->point.x << ", " << hit->point.z;
            EXPECT_LT(offAxis(hit->point), kHole) << "the ray met the ring, not the floor";
        } else if (hit) {
            EXPECT_FALSE(kFirst.holds(hit->point) || kSecond.holds(hit->point))
                << "hit at " << hit->point.x << ", " << hit->point.z;
        }
    }
}

TEST_F(MaskSceneLayout, TheStageButtonsKeepClearOfTheMortar) {
    // The rim all round, and the middle: none of it under a button.
    std::vector<glm::vec3> mortarPoints = ring(2.0f, centre().y);
    mortarPoints.push_back(centre());
    for (const char* name : {"rotateBtn", "morterBtn", "pestleBtn"}) {
        SCOPED_TRACE(name);
        auto* b = rt().find(std::string("/Canvas/") + name, true);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->activeSelf()) << "shown only when its stage comes";
        const eng::Rect r = b->getComponent<eng::UIRect>()->screenRect();
        for (const glm::vec3& p : mortarPoints) {
            const glm::vec2 px = screenOf(p);
            EXPECT_FALSE(px.x > r.min.x && px.x < r.max.x && px.y > r.min.y && px.y < r.max.y)
                << "the mortar at " << px.x << ", " << px.y << " lies under it";
        }
    }
}

TEST_F(MaskSceneLayout, EveryMasksPiecesFallIntoTheMortarAndAStrikeBreaksPartsOffIntoIt) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("mask " + std::to_string(n));
        if (n > 1) SetUp();  // a fresh scene for each mask
        const float floor = floorY();
        mask->selectMask(n);
        seconds(0.6f);  // the jar slides in
        ASSERT_TRUE(mask->moveJar);
        touch(Phase::Began, {540, 1500});  // a tap anywhere: its end pours
        touch(Phase::Ended, {540, 1500});
        seconds(3.5f);  // it turns over, drops eight pieces 0.2 s apart, and they settle
        eng::GameObject* held = rt().find("/objP");
        ASSERT_NE(held, nullptr);
        const auto& pieces = held->transform().children();
        ASSERT_EQ(pieces.size(), 8u);
        for (const eng::Transform* piece : pieces) {
            EXPECT_LT(offAxis(piece->position()), kHole) << piece->gameObject().path();
            EXPECT_GT(piece->position().y, floor) << piece->gameObject().path();
            EXPECT_LT(piece->position().y, floor + 0.5f) << piece->gameObject().path();
        }
        ASSERT_TRUE(mask->moveMortar) << "the pestle has come in";

        // A tap on the first piece: the pestle lands on it and its trigger breaks it.
        const glm::vec2 at = screenOf(pieces.front()->position());
        touch(Phase::Began, at);
        touch(Phase::Ended, at);
        seconds(1.5f);
        ASSERT_EQ(game::maskScene::countItm, 1);
        const auto& loose = mortar->transform().children();
        EXPECT_GE(loose.size(), 2u) << "a strike lets every other loose part fall";
        for (const eng::Transform* part : loose) {
            EXPECT_LT(offAxis(part->position()), kHole) << part->gameObject().path();
            EXPECT_GT(part->position().y, floor - 0.01f) << part->gameObject().path();
        }
    }
}

TEST_F(MaskSceneLayout, TheSqueezedMixRestsOnTheFloorAndRidesWithTheMortar) {
    const float floor = floorY();
    auto* mixObject = rt().find("/pestleSlime");
    ASSERT_NE(mixObject, nullptr);
    auto* mix = mixObject->getComponent<eng::SkinnedMeshRenderer>();
    // As the squeeze ends: a ball, let fall into the mortar, the mortar's child.
    mix->setEnabled(true);
    mix->setBlendShapeWeight(0, 99);
    auto* ball = mixObject->getComponent<eng::Collider>();
    ASSERT_NE(ball, nullptr);
    ASSERT_FALSE(ball->enabled()) << "authored off";
    ball->setEnabled(true);
    auto* body = mixObject->getComponent<eng::Rigidbody>();
    body->setKinematic(false);
    body->setUseGravity(true);
    mixObject->transform().setParent(&mortar->transform(), true);
    const float startY = mixObject->transform().position().y;
    seconds(1.0f);
    EXPECT_NEAR(mixObject->transform().position().y, startY, 0.03f) << "it starts on the floor";
    EXPECT_GT(mixObject->transform().position().y, floor);

    // The mortar goes to the machine (0.4 s, as the script tweens it) with the mix in it.
    const glm::vec3 from = mortar->transform().localPosition(), to{1.25f, 1.18f, 7.28f};
    for (int i = 1; i <= 24; ++i) {
        mortar->transform().setLocalPosition(from + (to - from) * (static_cast<float>(i) / 24));
        step();
    }
    seconds(1.0f);
    const glm::vec3 p = mixObject->transform().position();
    EXPECT_LT(offAxis(p), kHole);
    EXPECT_GT(p.y, to.y) << "it is still on the mortar's floor, not through it";
    EXPECT_LT(p.y, to.y + 0.3f);
}

}  // namespace
}  // namespace test
