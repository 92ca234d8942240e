// Tweens through a real runtime, frame by frame at 60 frames a second: when start values are
// read, how curves, loops and rotation modes shape the values, and what pause, kill and a
// destroyed target do to a tween and its onComplete.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/detail/EaseCurve.h"
#include "tests/support/CoreFixture.h"

namespace {

using eng::Ease;
using eng::LoopType;
using eng::RotateMode;

constexpr float kNear = 1e-3f;

bool sameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) > 0.99999f;
}

// ---------------------------------------------------------------- curves

struct HalfWay {
    Ease ease;
    float atHalf;
};

// Worked out by hand from each curve's formula, so a wrong constant or a swapped In/Out shows.
const HalfWay kHalfWay[] = {
    {Ease::Linear, 0.5f},       {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
    {Ease::InOutSine, 0.5f},    {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},  {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f},
};

TEST(TweenEase, EveryCurveRunsFromZeroToOneThroughItsHalfWayValue) {
    ASSERT_EQ(std::size(kHalfWay), static_cast<std::size_t>(eng::kEaseCount));
    for (const HalfWay& c : kHalfWay) {
        SCOPED_TRACE(std::string(eng::toString(c.ease)));
        EXPECT_EQ(eng::evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(eng::evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(eng::evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        // The ends are pinned; the curve itself must meet them, or a tween jumps at its ends.
        EXPECT_NEAR(eng::evaluate(c.ease, 1e-4f), 0.0f, 5e-3f);
        EXPECT_NEAR(eng::evaluate(c.ease, 1.0f - 1e-4f), 1.0f, 5e-3f);
        // The tween walk leaves these unpinned, so they must hit their ends exactly.
        if (eng::detail::meetsItsEnds(c.ease)) {
            EXPECT_EQ(eng::detail::curves::curve(c.ease, 0.0f), 0.0f);
            EXPECT_EQ(eng::detail::curves::curve(c.ease, 1.0f), 1.0f);
        }
    }
}

TEST(TweenEase, OutIsInPlayedBackwardsAndInOutIsSymmetric) {
    const Ease families[][3] = {
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(std::string(eng::toString(f[0])));
        for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
            EXPECT_NEAR(eng::evaluate(f[1], t), 1.0f - eng::evaluate(f[0], 1.0f - t), 1e-5f);
            EXPECT_NEAR(eng::evaluate(f[2], t), 1.0f - eng::evaluate(f[2], 1.0f - t), 1e-5f);
        }
    }
}

TEST(TweenEase, NamesAreFoundWhateverTheirCase) {
    for (int i = 0; i < eng::kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        auto found = eng::easeFromName(eng::toString(ease));
        ASSERT_TRUE(found.ok()) << eng::toString(ease);
        EXPECT_EQ(*found, ease);
    }
    EXPECT_EQ(eng::easeFromName("OUTQUAD").value(), Ease::OutQuad);
    EXPECT_EQ(eng::easeFromName("Linear").value(), Ease::Linear);
    auto unknown = eng::easeFromName("wobbly");
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().find("wobbly"), std::string::npos);
    EXPECT_FALSE(eng::easeFromName("").ok());
}

// ---------------------------------------------------------------- tweens in frames

class Tweening : public test::CoreFixture {
  protected:
    Tweening() { runtime.addModule(tweens); }

    eng::Transform& thing(std::string name, glm::vec3 at = glm::vec3(0.0f)) {
        eng::Transform& t = runtime.createObject(std::move(name)).transform();
        t.setPosition(at);
        return t;
    }
    /// Runs whole frames of 1/60 s for `s` seconds.
    void seconds(double s) { step(static_cast<int>(std::lround(s * 60.0))); }

    eng::Tweens tweens{runtime};  // declared after the runtime: goes first
};

TEST_F(Tweening, ARoutineWaitingForATweenGoesOnInTheFrameAfterItEnds) {
    for (bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "completed");
        eng::Transform& t = thing("mover");
        test::Probe& p = runtime.createObject("runner").addComponent<test::Probe>();
        step();
        long long ended = -1, resumed = -1;
        eng::TweenHandle tween =
            tweens.moveX(t, 1.0f, 0.5f).onComplete([&] { ended = frameCount(); });
        // A named lambda: the coroutine refers to its captures for as long as it runs.
        auto waiter = [&]() -> eng::Routine {
            co_await eng::waitFor(tween);
            resumed = frameCount();
        };
        p.startCoroutine(waiter());
        if (kill) {
            step(10);
            tween.kill();
            ended = frameCount();
        }
        step(40);
        ASSERT_GT(ended, 0);
        EXPECT_EQ(resumed, ended + 1) << "routines run before tweens in phase 6";
        runtime.destroy(p.gameObject());
        runtime.destroy(t.gameObject());
        step();
    }
}

TEST_F(Tweening, StartValueIsTheOneAtTheEndOfTheDelay) {
    eng::Transform& t = thing("mover");
    tweens.moveX(t, 10.0f, 1.0f).setDelay(0.5f).setEase(Ease::Linear);

    seconds(0.25);
    t.setPosition({4.0f, 0.0f, 0.0f});  // moved while the tween waits
    seconds(0.25 - 1.0 / 60.0);
    EXPECT_FLOAT_EQ(t.position().x, 4.0f) << "the tween wrote during its delay";
    seconds(1.0 / 60.0 + 0.5);
    EXPECT_NEAR(t.position().x, 7.0f, kNear);  // half way from 4, not from 0
    seconds(0.5);
    EXPECT_NEAR(t.position().x, 10.0f, kNear);
    EXPECT_EQ(tweens.count(), 0);
}

TEST_F(Tweening, TweensOnTwoAxesOfOneTargetBothLand) {
    eng::Transform& t = thing("mover", {1.0f, 1.0f, 1.0f});
    tweens.moveX(t, 3.0f, 1.0f);
    tweens.moveLocalY(t, -2.0f, 0.5f);

    seconds(0.25);
    EXPECT_GT(t.position().x, 1.0f);
    EXPECT_LT(t.position().y, 1.0f);
    seconds(0.75);
    EXPECT_NEAR(t.position().x, 3.0f, kNear);
    EXPECT_NEAR(t.position().y, -2.0f, kNear);
    EXPECT_FLOAT_EQ(t.position().z, 1.0f);
}

TEST_F(Tweening, TheLaterTweenOnOneValueWinsTheFrame) {
    eng::Transform& t = thing("mover");
    tweens.moveX(t, 10.0f, 2.0f).setEase(Ease::Linear);
    tweens.moveX(t, -10.0f, 1.0f).setEase(Ease::Linear);
    seconds(0.5);
    EXPECT_LT(t.position().x, -4.0f);
    seconds(0.5);
    EXPECT_NEAR(t.position().x, -10.0f, kNear);
    seconds(0.5);  // the later one is done: the earlier one writes alone again
    EXPECT_NEAR(t.position().x, 7.5f, kNear);
}

TEST_F(Tweening, DefaultCurveIsOutQuadAgainstLinearAtHalfTime) {
    eng::Transform& eased = thing("eased");
    eng::Transform& linear = thing("linear");
    tweens.moveX(eased, 10.0f, 1.0f);
    tweens.moveX(linear, 10.0f, 1.0f).setEase(Ease::Linear);
    seconds(0.5);
    EXPECT_NEAR(eased.position().x, 7.5f, kNear);
    EXPECT_NEAR(linear.position().x, 5.0f, kNear);
}

TEST_F(Tweening, WorldTargetsUnderATurnedParentLandInWorldSpace) {
    eng::Transform& parent = thing("parent", {5.0f, 0.0f, 0.0f});
    parent.setRotation(eng::eulerToQuat({0.0f, 90.0f, 0.0f}));
    parent.setLocalScale(glm::vec3(2.0f));
    eng::Transform& child = runtime.createObject("child", &parent).transform();

    tweens.move(child, {1.0f, 2.0f, 3.0f}, 1.0f);
    tweens.rotate(child, eng::eulerToQuat({0.0f, 180.0f, 0.0f}), 1.0f);
    tweens.scale(child, 3.0f, 1.0f);
    seconds(1.0);
    EXPECT_NEAR(glm::distance(child.position(), glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, kNear);
    EXPECT_TRUE(sameRotation(child.rotation(), eng::eulerToQuat({0.0f, 180.0f, 0.0f})));
    EXPECT_TRUE(sameRotation(child.localRotation(), eng::eulerToQuat({0.0f, 90.0f, 0.0f})));
    EXPECT_NEAR(glm::distance(child.localScale(), glm::vec3(3.0f)), 0.0f, kNear);
}

struct LoopCase {
    LoopType type;
    float at1_25, at1_5, atEnd;
};

TEST_F(Tweening, SecondLoopRestartsReturnsOrAddsByLoopType) {
    const LoopCase cases[] = {
        {LoopType::Restart, 2.5f, 5.0f, 10.0f},
        {LoopType::Yoyo, 7.5f, 5.0f, 0.0f},
        {LoopType::Incremental, 12.5f, 15.0f, 20.0f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        eng::Transform& t = thing("looper");
        long long doneIn = -1;
        int calls = 0;
        const long long from = frameCount();
        tweens.moveX(t, 10.0f, 1.0f).setEase(Ease::Linear).setLoops(2, c.type).onComplete([&] {
            ++calls;
            doneIn = frameCount();
        });
        seconds(1.25);
        EXPECT_NEAR(t.position().x, c.at1_25, kNear);
        seconds(0.25);
        EXPECT_NEAR(t.position().x, c.at1_5, kNear);
        seconds(1.0);
        EXPECT_NEAR(t.position().x, c.atEnd, kNear);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(doneIn, from + 120);
        runtime.destroy(t.gameObject());
    }
}

struct SpinCase {
    RotateMode mode;
    float perLoop;       ///< degrees about +Y given to the tween
    float expectedTurn;  ///< degrees about +Y after two incremental loops
};

TEST_F(Tweening, IncrementalSpinOfTwoLoopsTurnsByMode) {
    const SpinCase cases[] = {
        {RotateMode::Beyond360, 360.0f, 720.0f},
        {RotateMode::LocalAxisAdd, 360.0f, 720.0f},
        {RotateMode::Fast, 360.0f, 0.0f},  // 360 away is where it already stands
        // A whole turn looks the same restarted or added on; three quarters does not.
        {RotateMode::Beyond360, 270.0f, 540.0f},
        {RotateMode::LocalAxisAdd, 270.0f, 540.0f},
        {RotateMode::Fast, 270.0f, -180.0f},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " by " + std::to_string(c.perLoop));
        eng::Transform& t = thing("spinner");
        tweens.rotateLocal(t, {0.0f, c.perLoop, 0.0f}, 1.0f, c.mode)
            .setEase(Ease::Linear)
            .setLoops(2, LoopType::Incremental);
        // Summed frame by frame: every frame turns far less than half a turn, so each step's
        // angle is unambiguous even though the pose alone cannot tell 720 from 0.
        float turned = 0.0f;
        glm::quat before = t.localRotation();
        for (int i = 0; i < 120; ++i) {
            step();
            glm::quat d = t.localRotation() * glm::inverse(before);
            if (d.w < 0.0f) d = -d;
            turned += glm::degrees(2.0f * std::atan2(d.y, d.w));
            before = t.localRotation();
        }
        EXPECT_NEAR(turned, c.expectedTurn, 0.05f);
        EXPECT_TRUE(sameRotation(t.localRotation(), eng::eulerToQuat({0, c.expectedTurn, 0})));
        EXPECT_FALSE(tweens.isTweening(t));
        runtime.destroy(t.gameObject());
    }
}

struct ModeCase {
    RotateMode mode;
    glm::vec3 startEuler, givenEuler;
    glm::quat atHalf, atEnd;
};

TEST_F(Tweening, RotationModesTakeTheirOwnWay) {
    const glm::quat tilted = eng::eulerToQuat({90.0f, 0.0f, 0.0f});
    const ModeCase cases[] = {
        // 270 to the left is 90 to the right: the short way goes through -45.
        {RotateMode::Fast,
         {0, 0, 0},
         {0, 270, 0},
         eng::eulerToQuat({0, -45, 0}),
         eng::eulerToQuat({0, 270, 0})},
        {RotateMode::Beyond360,
         {0, 0, 0},
         {0, 270, 0},
         eng::eulerToQuat({0, 135, 0}),
         eng::eulerToQuat({0, 270, 0})},
        // About the object's own (tilted) Y, not the world's.
        {RotateMode::LocalAxisAdd,
         {90, 0, 0},
         {0, 90, 0},
         tilted * eng::eulerToQuat({0, 45, 0}),
         tilted * eng::eulerToQuat({0, 90, 0})},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        for (bool world : {false, true}) {
            SCOPED_TRACE(world ? "world" : "local");
            eng::Transform& t = thing("turner");
            t.setLocalEulerAngles(c.startEuler);
            if (world) {
                tweens.rotate(t, c.givenEuler, 1.0f, c.mode).setEase(Ease::Linear);
            } else {
                tweens.rotateLocal(t, c.givenEuler, 1.0f, c.mode).setEase(Ease::Linear);
            }
            seconds(0.5);
            EXPECT_TRUE(sameRotation(t.rotation(), c.atHalf));
            seconds(0.5);
            EXPECT_TRUE(sameRotation(t.rotation(), c.atEnd));
            runtime.destroy(t.gameObject());
        }
    }
}

TEST_F(Tweening, PausingATargetHoldsItsValuesUntilItPlaysAgain) {
    eng::Transform& held = thing("held");
    eng::Transform& other = thing("other");
    long long doneIn = -1;
    tweens.moveX(held, 10.0f, 1.0f).setEase(Ease::Linear).onComplete([&] {
        doneIn = frameCount();
    });
    tweens.scale(held, 2.0f, 1.0f).setEase(Ease::Linear);
    tweens.moveX(other, 10.0f, 1.0f).setEase(Ease::Linear);

    seconds(0.5);
    tweens.pauseAll(held.gameObject());  // the object's tweens are its transform's too
    seconds(1.0);
    EXPECT_NEAR(held.position().x, 5.0f, kNear);
    EXPECT_NEAR(held.localScale().x, 1.5f, kNear);
    EXPECT_NEAR(other.position().x, 10.0f, kNear) << "another target's tween was paused too";
    EXPECT_TRUE(tweens.isTweening(held));
    EXPECT_EQ(doneIn, -1);

    tweens.playAll(held);
    seconds(0.25);
    EXPECT_NEAR(held.position().x, 7.5f, kNear);
    seconds(0.25);
    EXPECT_NEAR(held.position().x, 10.0f, kNear);
    EXPECT_NEAR(held.localScale().x, 2.0f, kNear);
    EXPECT_EQ(doneIn, 120);  // a second late: the paused second does not count
}

TEST_F(Tweening, NoTimePassesForTweensAtTimeScaleZero) {
    eng::Transform& t = thing("mover");
    tweens.moveX(t, 10.0f, 1.0f).setEase(Ease::Linear);
    seconds(0.5);
    runtime.time().timeScale = 0.0f;
    seconds(1.0);
    EXPECT_NEAR(t.position().x, 5.0f, kNear);
}

TEST_F(Tweening, OnCompleteRunsOnceInTheFrameTheTweenEnds) {
    struct Scene {
        eng::Runtime* runtime;
        eng::Tweens* tweens;
        eng::Transform* mover;
        std::vector<eng::Transform*> crowd;
        std::vector<std::string> calls;
    } scene{&runtime, &tweens, &thing("mover"), {}, {}};
    for (int i = 0; i < 64; ++i) scene.crowd.push_back(&thing("crowd" + std::to_string(i)));

    // One pointer captured keeps the callback inside the std::function itself, so it lives in
    // the tween list: were it run in place, the list growing under it would pull its captures
    // away (the sanitizer reports that).
    tweens.moveX(*scene.mover, 10.0f, 1.0f).onComplete([s = &scene] {
        s->calls.push_back("first " + std::to_string(s->runtime->time().frameCount) + " at " +
                           std::to_string(std::lround(s->mover->position().x)));
        for (eng::Transform* c : s->crowd) s->tweens->moveY(*c, 1.0f, 0.5f);
        s->tweens->moveX(*s->mover, 0.0f, 1.0f).onComplete([s] {
            s->calls.push_back("chained " + std::to_string(s->runtime->time().frameCount));
        });
    });

    seconds(5.0);
    // A tween made in frame 60 first runs in frame 61, so its second ends in frame 120.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"first 60 at 10", "chained 120"}));
    EXPECT_NEAR(scene.crowd.back()->position().y, 1.0f, kNear);
    EXPECT_EQ(tweens.count(), 0);
}

TEST_F(Tweening, ATweenMadeDuringAFrameFirstRunsInTheNext) {
    // Its clock starts at the time of the frame it was made in, as a scheduled call's does.
    test::Probe& script = probe("script");
    long long madeIn = -1, doneIn = -1;
    script.whenUpdate = [&](test::Probe& self) {
        if (frameCount() != 10) return;
        madeIn = frameCount();
        tweens.moveX(self.transform(), 1.0f, 1.0f).onComplete([&] { doneIn = frameCount(); });
    };
    seconds(2.0);
    EXPECT_EQ(madeIn, 10);
    EXPECT_EQ(doneIn, 70);
}

TEST_F(Tweening, ATweenMadeInLateUpdateOrARoutineAlsoFirstRunsInTheNextFrame) {
    // Late update comes after the tweens' phase and routines just before it: both make tweens
    // whose clocks start at their frame's time all the same.
    for (const bool late : {true, false}) {
        SCOPED_TRACE(late ? "late update" : "routine");
        test::Probe& script = probe("script");
        long long madeIn = -1, doneIn = -1;
        const long long at = frameCount() + 10;
        auto make = [&] {
            madeIn = frameCount();
            tweens.moveX(script.transform(), 1.0f, 1.0f).onComplete([&] { doneIn = frameCount(); });
        };
        auto routine = [&]() -> eng::Routine {
            co_await eng::waitUntil([&] { return frameCount() >= at; });
            make();
        };
        if (late) {
            script.whenLateUpdate = [&](test::Probe&) {
                if (frameCount() == at) make();
            };
        } else {
            script.startCoroutine(routine());
        }
        seconds(2.0);
        EXPECT_EQ(madeIn, at);
        EXPECT_EQ(doneIn, at + 60);
        runtime.destroy(script.gameObject());
        step();
    }
}

TEST_F(Tweening, PausingInACallbackStopsEarlierTweensAfterThisFrameAndLaterOnesBeforeIt) {
    // The walk goes in creation order: when a callback pauses tweens, the ones before it in
    // the list have had this frame and the ones after it have not.
    eng::Transform& before = thing("before");
    eng::Transform& trigger = thing("trigger");
    eng::Transform& after = thing("after");
    long long beforeDone = -1, afterDone = -1;
    tweens.moveX(before, 10.0f, 1.0f).setEase(Ease::Linear).onComplete([&] {
        beforeDone = frameCount();
    });
    tweens.moveX(trigger, 1.0f, 0.5f).onComplete([&] {
        tweens.pauseAll(before);
        tweens.pauseAll(after);
    });
    tweens.moveX(after, 10.0f, 1.0f).setEase(Ease::Linear).onComplete([&] {
        afterDone = frameCount();
    });

    step(30);
    EXPECT_NEAR(before.position().x, 5.0f, kNear);               // 30 frames of 60
    EXPECT_NEAR(after.position().x, 10.0f * 29 / 60.0f, kNear);  // 29: paused before its turn
    step(10);
    tweens.playAll(before);
    tweens.playAll(after);
    step(40);
    EXPECT_EQ(beforeDone, 70);
    EXPECT_EQ(afterDone, 71);
}

TEST_F(Tweening, ADelayPausedHalfWayWaitsOutItsOtherHalfAfterPlay) {
    eng::Transform& t = thing("mover");
    eng::TweenHandle h = tweens.moveX(t, 10.0f, 1.0f).setDelay(0.5f).setEase(Ease::Linear);
    seconds(0.25);
    h.pause();
    h.setDelay(0.5f);  // still in its delay: a new one replaces what was left
    seconds(1.0);
    h.play();
    t.setPosition({2.0f, 0.0f, 0.0f});
    seconds(0.5);
    EXPECT_FLOAT_EQ(t.position().x, 2.0f) << "the start value is read at the end of the delay";
    seconds(0.5);
    EXPECT_NEAR(t.position().x, 6.0f, kNear);
    EXPECT_TRUE(h.isPlaying());
}

TEST_F(Tweening, AStaleHandleNeverSteersTheTweenThatReusesItsPlace) {
    eng::Transform& t = thing("mover");
    eng::Transform& other = thing("other");
    eng::TweenHandle stale = tweens.moveX(other, 1.0f, 1.0f);
    tweens.moveX(t, 10.0f, 2.0f).setEase(Ease::Linear);
    stale.kill();
    step();  // the killed tween is swept and its place freed
    eng::TweenHandle fresh = tweens.moveX(t, -10.0f, 1.0f).setEase(Ease::Linear);
    EXPECT_NE(fresh.id(), stale.id());

    stale.pause();
    stale.setEase(Ease::OutBounce).setLoops(3);
    stale.kill();
    EXPECT_FALSE(stale.isActive());
    EXPECT_TRUE(fresh.isPlaying());
    seconds(0.5);
    // The fresh tween was made last, so it writes last, wherever the list keeps it.
    EXPECT_LT(t.position().x, -4.0f);
    seconds(0.5);
    EXPECT_NEAR(t.position().x, -10.0f, kNear);
    EXPECT_FALSE(fresh.isActive());
}

struct InPlaceCase {
    const char* what;
    std::function<eng::TweenHandle(eng::Tweens&, eng::Object&)> start;
    std::function<bool(float progress)> isAt;  ///< the value sits at this linear progress
};

TEST_F(Tweening, PlainValuesHeldByTheOwnerAreTweenedInPlace) {
    float f = 2.0f;
    glm::vec3 v{1.0f, 2.0f, 3.0f};
    eng::Color c{1.0f, 0.0f, 0.0f, 1.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
    const glm::quat turned = eng::eulerToQuat({0.0f, 90.0f, 0.0f});
    const InPlaceCase cases[] = {
        {"float", [&](eng::Tweens& tw, eng::Object& o) { return tw.to(o, f, 4.0f, 1.0f); },
         [&](float p) { return std::abs(f - (2.0f + 2.0f * p)) < kNear; }},
        {"vec3",
         [&](eng::Tweens& tw, eng::Object& o) { return tw.to(o, v, glm::vec3(-1, 2, 7), 1.0f); },
         [&](float p) {
             return glm::distance(v, glm::vec3(1.0f - 2.0f * p, 2.0f, 3.0f + 4.0f * p)) < kNear;
         }},
        {"colour",
         [&](eng::Tweens& tw, eng::Object& o) {
             return tw.to(o, c, eng::Color{0.0f, 1.0f, 0.5f, 0.0f}, 1.0f);
         },
         [&](float p) {
             return std::abs(c.r - (1 - p)) < kNear && std::abs(c.g - p) < kNear &&
                    std::abs(c.b - 0.5f * p) < kNear && std::abs(c.a - (1 - p)) < kNear;
         }},
        {"rotation", [&](eng::Tweens& tw, eng::Object& o) { return tw.to(o, q, turned, 1.0f); },
         [&](float p) {
             return sameRotation(q, eng::eulerToQuat({0.0f, 90.0f * p, 0.0f}));
         }},
    };
    for (const InPlaceCase& k : cases) {
        SCOPED_TRACE(k.what);
        eng::GameObject& owner = runtime.createObject("owner");
        eng::TweenHandle h =
            k.start(tweens, owner).setEase(Ease::Linear).setLoops(2, LoopType::Yoyo);
        EXPECT_TRUE(tweens.isTweening(owner));
        seconds(0.5);
        EXPECT_TRUE(k.isAt(0.5f));
        seconds(0.75);
        EXPECT_TRUE(k.isAt(0.75f)) << "a quarter of the way back";
        seconds(0.75);
        EXPECT_TRUE(k.isAt(0.0f));
        EXPECT_FALSE(h.isActive());
        runtime.destroy(owner);
        step();
    }
}

TEST_F(Tweening, ASetterThatStartsTweensKeepsRunningSafely) {
    // The setter runs from inside the tween list; the tweens it starts grow that list and the
    // one the getters and setters are kept in. One pointer captured keeps the setter inside
    // its std::function: were it moved while it runs, the sanitizer would report the read
    // after the loop.
    struct Scene {
        eng::Tweens* tweens;
        eng::GameObject* owner;
        std::vector<float> crowd = std::vector<float>(200, 0.0f);
        float value = 0.0f;
        int started = 0;
    } scene{&tweens, &runtime.createObject("owner")};
    auto set = [s = &scene](const float& v) {
        if (s->started == 0) {
            for (float& c : s->crowd) {
                s->tweens->to(
                    *s->owner, [&c] { return c; }, [&c](const float& x) { c = x; }, 1.0f, 0.5f);
                ++s->started;
            }
        }
        s->value = v;
    };
    tweens.to(
        *scene.owner, [s = &scene] { return s->value; }, set, 1.0f, 1.0f);
    seconds(1.0);
    EXPECT_EQ(scene.started, 200);
    EXPECT_NEAR(scene.value, 1.0f, kNear);
    EXPECT_NEAR(scene.crowd.back(), 1.0f, kNear);
}

TEST_F(Tweening, ZeroDurationLandsInItsFirstFrame) {
    eng::Transform& t = thing("mover");
    int calls = 0;
    tweens.moveX(t, 3.0f, 0.0f).onComplete([&] { ++calls; });
    step();
    EXPECT_FLOAT_EQ(t.position().x, 3.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Tweening, AKilledTweenNeverCompletes) {
    eng::Transform& a = thing("a");
    eng::Transform& b = thing("b");
    eng::Transform& c = thing("c");
    std::vector<std::string> calls;
    eng::TweenHandle killedByHandle =
        tweens.moveX(a, 10.0f, 1.0f).setEase(Ease::Linear).onComplete([&] {
            calls.push_back("a");
        });
    // c ends in the same frame as b, but after it: b's callback kills it first.
    tweens.moveX(b, 10.0f, 1.0f).onComplete([&] {
        calls.push_back("b");
        EXPECT_EQ(tweens.killAll(c), 1);
    });
    tweens.moveX(c, 10.0f, 1.0f).onComplete([&] { calls.push_back("c"); });

    seconds(0.5);
    killedByHandle.kill();
    EXPECT_FALSE(killedByHandle.isActive());
    seconds(2.0);
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    EXPECT_NEAR(a.position().x, 5.0f, kNear) << "a killed tween kept writing";
    EXPECT_EQ(tweens.count(), 0);
    killedByHandle.setLoops(3).play();  // harmless on a dead tween
}

TEST_F(Tweening, ADestroyedTargetEndsItsTweensSilently) {
    for (bool wholeObject : {true, false}) {
        SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
        eng::GameObject& object = runtime.createObject("doomed");
        test::Probe& probe = object.addComponent<test::Probe>();
        test::Probe* raw = &probe;
        int calls = 0;
        // The setter writes through a plain pointer: called after the free, the sanitizer
        // reports it.
        tweens
            .to(
                probe, [raw] { return raw->speed; }, [raw](float v) { raw->speed = v; }, 5.0f, 1.0f)
            .onComplete([&] { ++calls; });
        // Written in place, into the component's own memory.
        tweens.to(probe, probe.speed, 5.0f, 1.0f).onComplete([&] { ++calls; });
        if (wholeObject) {
            tweens.moveX(object.transform(), 5.0f, 1.0f).onComplete([&] { ++calls; });
        }

        seconds(0.5);
        EXPECT_GT(probe.speed, 0.0f);
        if (wholeObject) {
            runtime.destroy(object);
        } else {
            runtime.destroy(probe);
        }
        seconds(1.0);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(tweens.count(), 0);
        EXPECT_TRUE(logs.lines().empty());
        if (!wholeObject) runtime.destroy(object);
    }
}

TEST_F(Tweening, EndlessLoopsKeepGoing) {
    eng::Transform& t = thing("swinger");
    eng::Transform& spinner = thing("spinner");
    int calls = 0;
    tweens.moveX(t, 10.0f, 0.5f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo).onComplete([&] {
        ++calls;
    });
    tweens.rotateLocal(spinner, {0.0f, 360.0f, 0.0f}, 0.25f, RotateMode::Beyond360)
        .setEase(Ease::Linear)
        .setLoops(-1, LoopType::Incremental);

    seconds(100.0);
    float low = 100.0f, high = -100.0f;
    for (int i = 0; i < 60; ++i) {
        step();
        low = std::min(low, t.position().x);
        high = std::max(high, t.position().x);
    }
    EXPECT_NEAR(low, 0.0f, 0.2f);
    EXPECT_NEAR(high, 10.0f, 0.2f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.count(), 2);
    // 6000 + 60 frames is 404 whole turns and a quarter of a turn (15 frames of 0.25 s loops).
    step(15);
    EXPECT_TRUE(sameRotation(spinner.localRotation(), glm::quat(1, 0, 0, 0)));
    step(4);
    EXPECT_TRUE(sameRotation(spinner.localRotation(), eng::eulerToQuat({0.0f, 96.0f, 0.0f})));
}

// Durations far below a frame, as a script or a file may set them: each frame must end, the
// value stay inside the tween's range, and a counted tween still complete.
TEST_F(Tweening, LoopsFarShorterThanAFrameNeitherHangNorLeaveTheirRange) {
    for (const float duration : {1e-30f, 1e-7f, 2e-6f, 1e-4f}) {
        SCOPED_TRACE(duration);
        eng::Transform& endless = thing("endless");
        eng::Transform& counted = thing("counted");
        tweens.moveX(endless, 4.0f, duration).setLoops(-1, LoopType::Yoyo);
        int done = 0;
        tweens.moveX(counted, 2.0f, duration).setLoops(20, LoopType::Restart).onComplete([&] {
            ++done;
        });
        step(30);  // one loop a frame at the least: a loop shorter than the slack counts as none
        EXPECT_GE(endless.position().x, 0.0f);
        EXPECT_LE(endless.position().x, 4.0f);
        EXPECT_EQ(done, 1);
        EXPECT_FLOAT_EQ(counted.position().x, 2.0f);
        tweens.killAll(endless.gameObject());
    }
}

TEST_F(Tweening, ColoursBlendChannelByChannelForAnyOwner) {
    eng::GameObject& owner = runtime.createObject("swatch");
    eng::Color colour{1.0f, 0.0f, 0.0f, 1.0f};
    float fill = 0.0f;
    tweens
        .to(
            owner, [&] { return colour; }, [&](const eng::Color& c) { colour = c; },
            eng::Color{0.0f, 1.0f, 0.5f, 0.0f}, 1.0f)
        .setEase(Ease::Linear);
    tweens.to(
        owner, [&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 2.0f);
    seconds(0.5);
    EXPECT_NEAR(colour.r, 0.5f, kNear);
    EXPECT_NEAR(colour.g, 0.5f, kNear);
    EXPECT_NEAR(colour.b, 0.25f, kNear);
    EXPECT_NEAR(colour.a, 0.5f, kNear);
    EXPECT_TRUE(tweens.isTweening(owner));
    EXPECT_EQ(tweens.killAll(owner), 2);
    EXPECT_FALSE(tweens.isTweening(owner));
}

TEST_F(Tweening, HandlesOutliveTheirTweensSafely) {
    eng::TweenHandle stale;
    {
        eng::Tweens shortLived{runtime};
        runtime.addModule(shortLived);
        stale = shortLived.moveX(thing("t"), 1.0f, 1.0f);
        EXPECT_TRUE(stale.isPlaying());
        EXPECT_EQ(&eng::tweens(runtime), &tweens);  // the first added is the one found
    }
    step();  // the gone module took itself out of the runtime
    EXPECT_FALSE(stale.isActive());
    stale.setDelay(1.0f).kill();
}

TEST(TweenModule, ARuntimeWithoutTweensIsAProgrammerError) {
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    EXPECT_DEATH(eng::tweens(runtime), "no Tweens module");
}

}  // namespace
