// The cream game's parts on small rigs built in code: scoring, the layers and the level's
// flavours, the level assets and the stored level, the piece pool, the singletons, the level
// events and the smoothness choice. Whole passes are played by input scripts on the real scene
// (CreamMachineScriptsTest).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Preferences.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/creamgame/Config/GameConfig.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineMovementController.h"
#include "game/creamgame/Game/CreamMachineSystem/Managers/CreamPercentageManager.h"
#include "game/creamgame/Game/IceCreamSystem/Base/IceCreamBase.h"
#include "game/creamgame/Game/IceCreamSystem/Managers/CreamPiecePoolManager.h"
#include "game/creamgame/Game/LevelSystem/Events/LevelEvents.h"
#include "game/creamgame/Game/LevelSystem/LevelData.h"
#include "game/creamgame/Game/LevelSystem/LevelGenerator.h"
#include "game/creamgame/Game/View/Helpers/GameFinishedPopUp.h"
#include "game/creamgame/Game/View/Helpers/PlayerInputController.h"
#include "game/creamgame/Game/View/Helpers/SmoothnessSettings.h"
#include "game/creamgame/Game/View/PlayerView.h"
#include "game/creamgame/Helpers/CreamButton.h"
#include "game/creamgame/Utils/DreskExtensionMethods.h"
#include "game/creamgame/Utils/Timer.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

using Game::CreamMachineSystem::Managers::CreamPercentageManager;
using Game::IceCreamSystem::Base::CreamInfo;
using Game::IceCreamSystem::Base::CreamSpline;
using Game::IceCreamSystem::Base::CreamType;
using Game::IceCreamSystem::Base::IceCreamBase;
using Game::IceCreamSystem::Managers::CreamPiecePoolManager;
using Game::LevelSystem::LevelData;
using Game::LevelSystem::LevelGenerator;
using Game::LevelSystem::Events::LevelEvents;
using Game::LevelSystem::Events::LevelEventType;

// Tests the cream game's parts separately, each on objects the test builds and wires itself
// instead of a loaded scene. Fields are filled first, then OnInstaller hands a part its partners,
// and Initialize comes last because it works with what the earlier steps supplied. Where a result
// needs frames to pass, the test calls step(), and objects made inside a loop are destroyed and
// stepped away before the next case. The ice cream built by iceCream() serves both the layer test
// and the stored-level test.
class CreamGame : public ActivityFixture {
  protected:
    /// An ice cream with one spline object per (layer, active) pair, in that order.
    IceCreamBase& iceCream(const std::vector<std::pair<int, bool>>& layers) {
        eng::GameObject& o = make("IceCream");
        auto& base = o.addComponent<IceCreamBase>();
        int i = 0;
        for (auto [layer, active] : layers) {
            eng::GameObject& l = make("Layer" + std::to_string(i++), &o);
            auto& s = l.addComponent<kits::spline::BezierSpline>();
            // Two points joined back to the start, so the layer is a closed ring.
            s.loop = true;
            s.points = {{{1, 0, 0}, {0, 0, 0.5f}}, {{-1, 0, 0}, {0, 0, -0.5f}}};
            // The flavour starts as NONE, so any other value seen later was written by the level.
            l.addComponent<CreamSpline>().CreamInfo = CreamInfo(layer, CreamType::NONE);
            // Initialize is left to the caller, so the ice cream first looks at its layers after
            // their active state is settled.
            l.setActive(active);
        }
        return base;
    }
};

// The score is 100 times the matches divided by the number of pieces laid, where a match is a
// piece and a level record with the same layer and flavour. Three matches in four pieces give 75.
// Two pieces against two equal records give four matches, so 4 / 2 * 100 = 200: the score is not
// capped at 100.
TEST_F(CreamGame, APassScoresTheShareOfPiecesLaidInTheirLayersFlavour) {
    const CreamInfo banana0(0, CreamType::BANANA), blue1(1, CreamType::BLUEBERRY);
    struct Case {
        const char* what;
        std::vector<CreamInfo> laid;
        std::vector<CreamInfo> level;
        float score;
    };
    std::vector<Case> cases = {
        {"no piece", {}, {banana0}, 0.0f},
        {"three of four",
         {banana0, banana0, CreamInfo(0, CreamType::MANGO), banana0},
         {banana0},
         75.0f},
        // Laid on a layer with no spline: counted, never matched.
        {"a layer without a spline", {banana0, CreamInfo(4, CreamType::BANANA)}, {banana0}, 50.0f},
        // Two splines of one layer and flavour match each piece twice.
        {"two splines on one layer", {banana0, banana0}, {banana0, banana0}, 200.0f},
        {"each layer its own flavour",
         {banana0, CreamInfo(1, CreamType::BANANA)},
         {banana0, blue1},
         50.0f},
    };
    // Adding 100/n to itself n times in float falls short of 100 for these n: a perfect pass
    // must still be exactly 100.
    for (int n : {3, 7, 10, 13, 49, 300, 997}) {
        // Each piece matches the second record and not the first, so there are exactly n matches
        // for n pieces.
        cases.push_back({"perfect",
                         std::vector<CreamInfo>(static_cast<std::size_t>(n), blue1),
                         {banana0, blue1},
                         100.0f});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.laid.size()) + " pieces");
        CreamPercentageManager pass;
        for (const auto& info : c.laid) pass.AddCurrent(info);
        // The manager takes pointers; these point into the case's own list, which outlives both
        // calculations.
        std::vector<const CreamInfo*> level;
        for (const auto& info : c.level) level.push_back(&info);
        // Compared exactly, not within a tolerance: the result pop-up rounds down, so a perfect
        // pass that came out a hair under 100 would be shown as 99.
        EXPECT_EQ(pass.CalculatePercentage(level), c.score);
        EXPECT_TRUE(pass.current().empty()) << "the next pass starts from nothing";
        // Calculating also empties the pass. The second call therefore divides by no pieces and
        // must still give 0.
        EXPECT_EQ(pass.CalculatePercentage(level), 0.0f);
    }
}

TEST_F(CreamGame, LayersAreTheActiveSplinesAndTheLevelWritesTheFirstOfEachLayer) {
    // Objects are named by position, not by layer: "Layer2" here is the second spline of layer 1,
    // and "Layer3" is the inactive one of layer 2.
    IceCreamBase& base = iceCream({{0, true}, {1, true}, {1, true}, {2, false}, {3, true}});
    base.Initialize();
    const auto& layers = *base.CreamSplineManager;
    ASSERT_EQ(layers.splines().size(), 4u) << "the inactive layer-2 spline is no layer";
    EXPECT_EQ(layers.GetCreamByLayer(2), nullptr);
    // When two splines share a layer, the lookup gives the first.
    EXPECT_EQ(layers.GetCreamByLayer(1)->gameObject().name(), "Layer1");

    // Layer 1 is written twice, so VANILLA replaces MANGO; CHOCOLATE finds no active spline on
    // layer 2 and is dropped; layer 0 is not mentioned and stays NONE.
    layers.UpdateCreamInfos({CreamInfo(1, CreamType::MANGO), CreamInfo(1, CreamType::VANILLA),
                             CreamInfo(2, CreamType::CHOCOLATE), CreamInfo(3, CreamType::BANANA)});
    std::vector<CreamType> flavours;
    for (const CreamInfo* info : layers.GetIceCreamInfos()) flavours.push_back(info->CreamType);
    EXPECT_EQ(flavours, (std::vector<CreamType>{CreamType::NONE, CreamType::VANILLA,
                                                CreamType::NONE, CreamType::BANANA}))
        << "the later flavour of layer 1 stays; its second spline keeps its own";
    // Compares addresses: the list points at the records inside the splines, so a flavour written
    // by the level is seen through pointers fetched earlier.
    EXPECT_EQ(layers.GetIceCreamInfos()[1], &layers.GetCreamByLayer(1)->CreamInfo)
        << "the records are the splines' own";
}

// Reads one good description, then breaks it in one place at a time. A broken asset must be
// refused as a whole, with an error that names both the asset and the field at fault.
TEST_F(CreamGame, ALevelAssetIsCheckedWholeWhenRead) {
    const nlohmann::json picture = {{"type", "Sprite"}, {"kind", "solid"}};
    // The layers 0 and 3 leave a gap on purpose: a level need not list consecutive layers to be
    // read.
    const nlohmann::json good = {
        {"type", "LevelData"},
        {"LevelIndex", 4},
        {"LevelImage", picture},
        {"CreamInfos",
         {{{"Layer", 0}, {"CreamType", "BANANA"}}, {{"Layer", 3}, {"CreamType", "MANGO"}}}}};
    auto level = LevelData::fromDescription(good, "LevelDatas/Level4.json");
    ASSERT_TRUE(level) << level.error();
    EXPECT_EQ(level.value()->LevelIndex, 4);
    EXPECT_TRUE(level.value()->LevelImage);
    EXPECT_EQ(level.value()->CreamInfos, (std::vector<CreamInfo>{CreamInfo(0, CreamType::BANANA),
                                                                 CreamInfo(3, CreamType::MANGO)}));

    struct Case {
        const char* what;
        nlohmann::json patch;  // merged over the good description; null removes a key
        // A fragment of the expected error, not the whole text.
        const char* message;
    };
    // Flavours are accepted by name only, so a number is as wrong as an unknown name. "Levelindex"
    // differs from the real key just in the case of one letter and must be reported, not ignored.
    const Case cases[] = {
        {"no number", {{"LevelIndex", nullptr}}, "field LevelIndex: a level needs its number"},
        {"no picture", {{"LevelImage", nullptr}}, "field LevelImage"},
        {"a broken picture", {{"LevelImage", {{"type", "Sprite"}, {"kind", "plaid"}}}}, "kind"},
        {"a flavour by a wrong name",
         {{"CreamInfos", {{{"Layer", 0}, {"CreamType", "PISTACHIO"}}}}},
         "CreamInfos 0, field CreamType"},
        {"a flavour by number",
         {{"CreamInfos", {{{"Layer", 0}, {"CreamType", 4}}}}},
         "CreamInfos 0, field CreamType"},
        {"a negative layer",
         {{"CreamInfos", {{{"Layer", -1}, {"CreamType", "BANANA"}}}}},
         "CreamInfos 0, field Layer"},
        {"infos not a list", {{"CreamInfos", "BANANA"}}, "field CreamInfos"},
        {"an unknown key", {{"Levelindex", 3}}, "Levelindex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so faults do not add up.
        nlohmann::json desc = good;
        // A merge patch replaces a list as a whole, so a patched CreamInfos holds one record and
        // the error speaks of index 0. Objects are merged key by key instead.
        desc.merge_patch(c.patch);
        auto broken = LevelData::fromDescription(desc, "LevelDatas/Level4.json");
        ASSERT_FALSE(broken);
        EXPECT_NE(broken.error().find("LevelDatas/Level4.json"), std::string::npos)
            << broken.error();
        EXPECT_NE(broken.error().find(c.message), std::string::npos) << broken.error();
    }
}

TEST_F(CreamGame, TheStoredLevelIsPlayedAndOneWithoutAnAssetFallsBackToLevelOne) {
    struct Case {
        const char* what;
        void (*store)(eng::Preferences&);
        int level;
        bool error;
    };
    // No key and a stored 0 both count as a first run and give level 1 quietly. Level 10 is the
    // last with an asset; 11, -3 and a text value also lead to level 1, but with an error in the
    // log.
    const Case cases[] = {
        {"a first run", [](eng::Preferences&) {}, 1, false},
        {"a stored 0", [](eng::Preferences& p) { p.setInt("LevelIndex", 0); }, 1, false},
        {"level 7", [](eng::Preferences& p) { p.setInt("LevelIndex", 7); }, 7, false},
        {"level 10", [](eng::Preferences& p) { p.setInt("LevelIndex", 10); }, 10, false},
        {"level 11", [](eng::Preferences& p) { p.setInt("LevelIndex", 11); }, 1, true},
        {"level -3", [](eng::Preferences& p) { p.setInt("LevelIndex", -3); }, 1, true},
        {"a text", [](eng::Preferences& p) { p.setString("LevelIndex", "three"); }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves no LevelIndex from the previous case, which "a first run" depends on.
        rt().prefs().deleteAll();
        c.store(rt().prefs());
        // Cleared before the generator exists, so an error found below belongs to this case.
        logs.clear();
        // One active spline for each of the layers 0 to 3 that the level assets list; the lookup
        // by layer further down is dereferenced without a null check.
        IceCreamBase& base = iceCream({{0, true}, {1, true}, {2, true}, {3, true}});
        base.Initialize();
        eng::GameObject& view = make("View");
        auto& caption = make("Caption", &view).addComponent<eng::Text>();
        auto& picture = make("Picture", &view).addComponent<eng::Image>();
        // The stored number is read and corrected as soon as the component is added, which is why
        // the index can be checked before OnInstaller and Initialize.
        auto& generator = make("Generator").addComponent<LevelGenerator>();
        EXPECT_EQ(generator._levelIndex, c.level);
        // The corrected level is written back, so after a stored 11 the preference itself holds 1.
        EXPECT_EQ(rt().prefs().getInt("LevelIndex"), c.level);
        EXPECT_EQ(loggedError("has no level"), c.error);
        generator.matchImage = &picture;
        generator._levelText = &caption;
        generator.OnInstaller(base);
        generator.Initialize();
        EXPECT_EQ(caption.text, "LEVEL " + std::to_string(c.level));
        EXPECT_TRUE(picture.sprite);
        // Loads the asset independently of the generator, to compare what Initialize put on the
        // layers with what the level asks for.
        auto level = rt().resources().load<LevelData>("LevelDatas/Level" + std::to_string(c.level));
        ASSERT_TRUE(level);
        EXPECT_EQ(level->LevelIndex, c.level);
        for (const CreamInfo& want : level->CreamInfos) {
            EXPECT_EQ(base.CreamSplineManager->GetCreamByLayer(want.Layer)->CreamInfo.CreamType,
                      want.CreamType);
        }
        rt().destroy(base.gameObject());
        rt().destroy(view);
        rt().destroy(generator.gameObject());
        // Lets the destroyed objects go before the next case builds its own.
        step();
    }
}

TEST_F(CreamGame, LevelOneWantsTheFlavoursOfThreeHeldPassesAndEveryLevelCanBeLaid) {
    // Releases only ever move the laid flavour on (banana, blueberry, strawberry) and each
    // pass's wrap-up is a release, so layer k can have only flavours of k releases or more.
    const CreamType byReleases[] = {CreamType::BANANA, CreamType::BLUEBERRY, CreamType::STRAWBERRY};
    // The position in the list is the number of releases a flavour needs. A flavour outside the
    // three gives -1, which fails the lower bound below on any layer.
    auto rank = [&](CreamType t) {
        for (int i = 0; i < 3; ++i) {
            if (byReleases[i] == t) return i;
        }
        return -1;
    };
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        auto level = rt().resources().load<LevelData>("LevelDatas/Level" + std::to_string(n));
        ASSERT_TRUE(level);
        EXPECT_EQ(level->LevelIndex, n);
        // Must stop the test on failure, since the loop below indexes four records.
        ASSERT_EQ(level->CreamInfos.size(), 4u);
        int last = 0;
        for (int layer = 0; layer < 4; ++layer) {
            const CreamInfo& info = level->CreamInfos[static_cast<std::size_t>(layer)];
            EXPECT_EQ(info.Layer, layer);
            const int r = rank(info.CreamType);
            // Layer 0 needs rank 0 or more, layer 1 rank 1 or more, and layers 2 and 3 rank 2, the
            // highest there is.
            EXPECT_GE(r, std::min(layer, 2)) << "layer " << layer;
            // Releases never take the flavour back, so a layer cannot ask for an earlier flavour
            // than the layer below it.
            EXPECT_GE(r, last) << "layer " << layer;
            last = r;
        }
        if (n == 1) {
            std::vector<CreamType> flavours;
            for (const auto& info : level->CreamInfos) flavours.push_back(info.CreamType);
            // Ranks 0, 1, 2, 2: the lowest rank each layer allows, so the first level asks for no
            // extra releases.
            EXPECT_EQ(flavours,
                      (std::vector<CreamType>{CreamType::BANANA, CreamType::BLUEBERRY,
                                              CreamType::STRAWBERRY, CreamType::STRAWBERRY}));
        }
    }
}

TEST_F(CreamGame, ThePoolReusesIdlePiecesBeforeMakingNewOnesUnderItself) {
    eng::GameObject& poolObject = make("Pool");
    auto& pool = poolObject.addComponent<CreamPiecePoolManager>();
    // Only banana and blueberry get a material; mango is left out for the last part of the test.
    pool._bananaMaterial = colour(4);
    pool._blueberryMaterial = colour(3);
    eng::GameObject* piece = rt().resources().loadPrefab("CreamPiece");
    ASSERT_TRUE(piece);
    eng::GameObject& ready = *rt().instantiate(*piece, &poolObject.transform());
    // Activated by hand so that Initialize has something to put back to idle.
    ready.getComponent<Game::IceCreamSystem::Base::CreamPiece>()->Activate();
    pool.Initialize();
    EXPECT_FALSE(ready.activeSelf()) << "pieces found under the pool start idle";
    EXPECT_EQ(&CreamPiecePoolManager::Instance(rt()), &pool);

    auto* first = pool.GetCreamAvailableCream(CreamType::BANANA);
    ASSERT_TRUE(first);
    EXPECT_EQ(&first->gameObject(), &ready) << "the idle piece goes first";
    EXPECT_TRUE(first->IsActive && ready.activeSelf());
    EXPECT_EQ(ready.getComponentInChildren<eng::MeshRenderer>(true)->sharedMaterial(), colour(4));

    // The only idle piece is now in use, so this request has to make a new one.
    auto* second = pool.GetCreamAvailableCream(CreamType::NONE);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->transform().parent(), &poolObject.transform());
    const auto templateLook =
        second->gameObject().getComponentInChildren<eng::MeshRenderer>(true)->sharedMaterial();
    EXPECT_NE(templateLook, colour(4)) << "NONE keeps the template's look";
    // One piece found under the pool and one made on demand.
    EXPECT_EQ(pool.pieces().size(), 2u);

    // A missing material does not stop the pool: the piece is still handed out and carries its
    // flavour.
    auto* mango = pool.GetCreamAvailableCream(CreamType::MANGO);  // no mango material here
    ASSERT_TRUE(mango);
    EXPECT_EQ(mango->CreamType, CreamType::MANGO);
    // Asked a second time, since a warning given per request would then appear twice.
    pool.GetCreamAvailableCream(CreamType::MANGO);
    int told = 0;
    for (const auto& line : logs.lines())
        told += line.text.find("no material for MANGO") != std::string::npos;
    EXPECT_EQ(told, 1) << "said once";
}

TEST_F(CreamGame, SingletonsAreFoundOrMadeOnceAndAWorldHeightKeepsWorldXAndZ) {
    // The scene has no pool yet, so Instance creates an object named after the type; the second
    // call must return that same one.
    CreamPiecePoolManager& made = CreamPiecePoolManager::Instance(rt());
    EXPECT_EQ(made.gameObject().name(), "CreamPiecePoolManager");
    EXPECT_EQ(&CreamPiecePoolManager::Instance(rt()), &made);
    rt().destroy(made.gameObject());
    step();
    EXPECT_NE(&CreamPiecePoolManager::Instance(rt()), nullptr);

    Utils::Timer& timer = Utils::Timer::Instance(rt());
    EXPECT_EQ(timer.gameObject().name(), "Timer");
    EXPECT_EQ(&Utils::Timer::Instance(rt()), &timer);
    int called = 0;
    timer.TimerWait(0.5f, [&] { ++called; });
    // The half second ends between 29 and 31 steps: 29 are too few, and two more must fire the
    // callback once.
    step(29);
    EXPECT_EQ(called, 0);
    step(2);
    EXPECT_EQ(called, 1);

    eng::GameObject& parent = make("Parent");
    // Under a turned and unevenly scaled parent, changing the local y would shift the world x and
    // z as well. Only a change made in world space keeps them at 1 and 3.
    parent.transform().setLocalPosition({4, -2, 1});
    parent.transform().setLocalEulerAngles({30, 40, 50});
    parent.transform().setLocalScale({2, 3, 0.5f});
    eng::GameObject& child = make("Child", &parent);
    child.transform().setPosition({1, 2, 3});
    Utils::DreskExtensionMethods::ChangePositionY(child.transform(), 7);
    const glm::vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4f);
    EXPECT_NEAR(p.y, 7, 1e-4f);
    EXPECT_NEAR(p.z, 3, 1e-4f);
}

TEST_F(CreamGame, LevelEventsReachTheirOwnTypesSubscribersInOrderWhileTheyLive) {
    std::vector<std::string> calls;
    eng::GameObject& a = make("A");
    eng::GameObject& b = make("B");
    // Each subscription is tied to an object, and its callback lasts as long as that object does.
    // "a done" is registered first but must stay silent until ON_FINISHED is invoked.
    LevelEvents::SubscribeEvent(LevelEventType::ON_FINISHED, a, [&] { calls.push_back("a done"); });
    LevelEvents::SubscribeEvent(LevelEventType::ON_STARTED, a, [&] { calls.push_back("a go"); });
    LevelEvents::SubscribeEvent(LevelEventType::ON_STARTED, b, [&] { calls.push_back("b go"); });
    LevelEvents::InvokeEvent(LevelEventType::ON_STARTED);
    // A value nobody subscribed to: invoking it must call no one, so the list still holds just the
    // two starts.
    LevelEvents::InvokeEvent(static_cast<LevelEventType>(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"a go", "b go"}));
    rt().destroy(a);
    step();  // as a scene unload would: the listener is gone
    calls.clear();
    LevelEvents::InvokeEvent(LevelEventType::ON_STARTED);
    LevelEvents::InvokeEvent(LevelEventType::ON_FINISHED);
    // Both of A's subscriptions are gone, so ON_FINISHED has no listener left and ON_STARTED
    // reaches only B.
    EXPECT_EQ(calls, (std::vector<std::string>{"b go"}));
    // The callbacks refer to the local list calls, so the last subscription has to end before the
    // test returns.
    rt().destroy(b);
    step();
}

TEST_F(CreamGame, TheDropDownStartsAtTheFinestSpacingAndEachOptionSetsItsOwn) {
    // Read before Initialize, which replaces this start value with 0.0001.
    EXPECT_EQ(Config::GameConfig::SMOOTHNESS, 0.00001f);
    EXPECT_EQ(Config::GameConfig::MACHINE_SPEED, 5.0f);
    eng::GameObject& o = make("Smoothness");
    auto& dropdown = o.addComponent<eng::Dropdown>();
    dropdown.options = {"Normal", "High", "Very high"};
    // Option 0 stands for a spacing of 0.15. Showing it here proves that Initialize sets 0.0001
    // without consulting the drop-down.
    dropdown.setValueWithoutNotify(0);
    auto& settings = o.addComponent<Game::View::Helpers::SmoothnessSettings>();
    settings.Initialize();
    EXPECT_EQ(Config::GameConfig::SMOOTHNESS, 0.0001f) << "whatever the drop-down shows";
    // Options 0, 1 and 2 map to 0.15, 0.1 and 0.0001. Each choice differs from the one before it,
    // so every setValue is a real change, and option 1 is tried twice to show that the order does
    // not matter.
    for (auto [option, spacing] : {std::pair{1, 0.1f}, {0, 0.15f}, {2, 0.0001f}, {1, 0.1f}}) {
        dropdown.setValue(option);
        EXPECT_EQ(Config::GameConfig::SMOOTHNESS, spacing) << option;
    }
}

TEST_F(CreamGame, TheResultShowsTheScoreRoundedDownOnceWhenFirstShown) {
    // The fraction is cut off, not rounded, so 99.99 reads 99. 137.5 reads 137 because scores
    // above 100 are possible and are shown as they are.
    for (auto [score, text] : {std::pair{99.99f, "Accuracy %99"},
                               {0.0f, "Accuracy %0"},
                               {100.0f, "Accuracy %100"},
                               {137.5f, "Accuracy %137"}}) {
        eng::GameObject& popUp = make("ResultPopUp");
        // Held inactive until the text and score are set, because the first showing fixes what is
        // displayed.
        popUp.setActive(false);
        auto& result = popUp.addComponent<Game::View::Helpers::GameFinishedPopUp>();
        auto& percentage = make("Percentage", &popUp).addComponent<eng::Text>();
        result._percentageText = &percentage;
        result.CurrentPercentage = score;
        popUp.setActive(true);
        step();
        EXPECT_EQ(percentage.text, text);
        // If the second showing read the score again, the text would change to 12.
        result.CurrentPercentage = 12.0f;
        popUp.setActive(false);
        popUp.setActive(true);
        step();
        EXPECT_EQ(percentage.text, text) << "shown once";
        rt().destroy(popUp);
        step();
    }
}

// Leaves out the optional parts of the machine and presses the button twice. Pouring must go on
// regardless, and each missing part must be reported exactly once over both presses.
TEST_F(CreamGame, AMachineMissingItsPartsSaysEachOnceAndStillPoursAlongAStraightUpRing) {
    // A ring that goes straight up gives a piece no heading to turn to: it keeps its own.
    eng::GameObject& cone = make("IceCream");
    auto& base = cone.addComponent<IceCreamBase>();
    eng::GameObject& shaft = make("Layer0", &cone);
    auto& up = shaft.addComponent<kits::spline::BezierSpline>();
    // Both points share x and z and have zero handles, so the path is a vertical line from height
    // 0 to 6 with no horizontal direction anywhere.
    up.points = {{{0, 0, 0}, {0, 0, 0}}, {{0, 6, 0}, {0, 0, 0}}};
    shaft.addComponent<CreamSpline>().CreamInfo = CreamInfo(0, CreamType::NONE);
    base.Initialize();

    // No nozzle, no cream mesh, no "SoundFx" in the scene.
    eng::GameObject& machine = make("Machine");
    using namespace Game::CreamMachineSystem::Controllers;
    auto& mover = machine.addComponent<CreamMachineMovementController>();
    mover.travelMode = kits::spline::TravelMode::Loop;
    auto& cc = machine.addComponent<CreamMachineCreamController>();
    auto& view = make("View").addComponent<Game::View::PlayerView>();
    auto& result = make("Result").addComponent<Game::View::Helpers::GameFinishedPopUp>();
    auto& button = make("creamBtn1").addComponent<Helpers::CreamButton>();
    // The button acts on both controllers, and the movement controller in turn receives the input
    // object that holds the button, so these links must exist before the OnInstaller calls.
    button.creamMachineMovementController = &mover;
    button.cc = &cc;
    auto& input = make("Input").addComponent<Game::View::Helpers::PlayerInputController>();
    input._creamButtons = {eng::Ref<Helpers::CreamButton>(button)};
    mover.OnInstaller(input);
    cc.OnInstaller(base, view, result);
    // The movement controller goes first because the cream controller takes it as an argument to
    // its own Initialize.
    mover.Initialize();
    cc.Initialize(mover);
    eng::GameObject& pool = make("Pool");
    // The pool is ready before the first press, so the pieces poured come from this one and can be
    // counted afterwards.
    pool.addComponent<CreamPiecePoolManager>().Initialize();
    step();

    button.OnPointerClicked(nullptr);
    step(90);
    button.OnPointerReleased();
    // A second press after a release, to catch a message that is repeated with every press.
    button.OnPointerClicked(nullptr);
    step(90);

    const auto& pieces = CreamPiecePoolManager::Instance(rt()).pieces();
    // A lower bound for 180 steps of pouring, enough to show that the missing parts did not stop
    // it.
    EXPECT_GT(pieces.size(), 60u);
    for (const auto& piece : pieces) {
        const glm::vec3 e = piece->transform().eulerAngles();
        // Turning to a direction of zero length can produce NaN angles, which this would catch
        // before the comparison below.
        ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
        // The piece's own tilt, left as it was because the path offers no heading.
        EXPECT_NEAR(e.x, 270.0f, 0.01f);
    }
    // Each fragment belongs to a different complaint. Exactly one error line may contain it: none
    // would mean a silent failure, two a repeated message.
    for (const char* said : {"IceCreamFilter", "laid ungated", "show its cream on", "SoundFx"}) {
        int n = 0;
        for (const auto& line : logs.lines()) {
            n += line.level == eng::LogLevel::Error && line.text.find(said) != std::string::npos;
        }
        EXPECT_EQ(n, 1) << said;
    }
}

}  // namespace
}  // namespace test
