// The mask-making scripts on a few objects made in code: the choice and its refusals, the pour
// of eight pieces, the strike that frees every other part, the spin's end under long frames
// and after a pause; the character's masks by number and its wrap; the peel handle. The two
// scenes are played whole by input scripts in MaskScriptsTest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/activities/mask/VelkDownBlend.h"
#include "game/activities/mask/characterScript.h"
#include "game/activities/mask/hitmortar.h"
#include "game/activities/mask/maskScene.h"
#include "tests/game/activities/ActivityFixture.h"

namespace test {
namespace {

using game::characterScript;
using game::maskScene;

// Each call makes a new material. Comparing two shared pointers with EXPECT_EQ compares addresses,
// so a test can tell exactly which material a renderer holds, even where two have equal colours.
std::shared_ptr<eng::Material> tinted(const eng::Color& c) {
    auto m = std::make_shared<eng::Material>();
    m->setColor(c);
    return m;
}

// Builds the objects maskScene needs under one GameManager before any frame runs. Most tests call
// step() first so that the script has started before they choose a mask. The bowl test calls
// start() itself instead.
class MaskSceneTest : public ActivityFixture {
  protected:
    MaskSceneTest() {
        eng::GameObject& manager = make("GameManager");
        mask = &manager.addComponent<maskScene>();
        mask->selectionPanel = &make("selectionPanel");
        mask->objP = &make("objP");
        mask->mortar = &make("mortar");
        mask->pestle = &make("pestle");
        mask->mortarP = &make("mortarP");
        mask->rotateBtn = &make("rotateBtn");
        mask->morterBtn = &make("morterBtn");
        // Both stage buttons start hidden, so a button found active later was shown by the script
        // or by the test itself.
        mask->rotateBtn->setActive(false);
        mask->morterBtn->setActive(false);
        eng::GameObject& bowlSlime = make("slime1");
        mask->slime1 = &bowlSlime.addComponent<eng::SkinnedMeshRenderer>();
        mask->mainObj = &drawn("mainObj", colour(0));
        mask->pestleSlime = &make("pestleSlime").addComponent<eng::SkinnedMeshRenderer>();
        for (auto* skinned : {mask->slime1.get(), mask->pestleSlime.get()}) {
            skinned->sharedMesh = asset<eng::Mesh>("Slime/Meshes/Blob");
        }
        for (int i = 0; i < 4; ++i)
            mask->p1.push_back(&drawn("pile" + std::to_string(i), colour(0)));
        // Each round adds one entry to jar, jarObj, dustPart, Pmat and partColor, so the five
        // lists stay the same length. Entry n belongs to mask n + 1: the second round makes jar1
        // and the green material, which are mask 2's.
        for (const auto& [r, g, b] :
             {std::tuple{1.0f, 0.5f, 0.6f}, {0.5f, 0.9f, 0.5f}, {0.7f, 0.6f, 1.0f}}) {
            // Read before this round's jar is pushed, so it runs 0, 1, 2 and matches the index the
            // new entries get.
            const int n = static_cast<int>(mask->jar.size());
            eng::GameObject& jar = make("jar" + std::to_string(n));
            jar.setActive(false);
            // The spout is a child one unit above its jar and moves with it. With the jar at
            // height 4 it stands at 5, which the pour test relies on.
            make("spout", &jar).transform().setLocalPosition({0, 1, 0});
            jar.transform().setLocalPosition({13, 4, 5.7f});
            mask->jar.push_back(&jar);
            eng::GameObject& piece = make("piece" + std::to_string(n));
            piece.setActive(false);  // stands in for a template
            mask->jarObj.push_back(&piece);
            mask->dustPart.push_back(
                &make("dust" + std::to_string(n)).addComponent<eng::ParticleSystem>());
            mask->dustPart.back()->playOnAwake = false;
            mask->Pmat.push_back(tinted({r, g, b, 1}));
            mask->partColor.push_back({r, g, b, 1});
        }
        mask->partMachine = &make("partMachine").addComponent<eng::ParticleSystem>();
        mask->createS = &make("createS").addComponent<eng::AudioSource>();
        // Seven materials make 0 to 6 the valid colours. The bowl test takes both ends of that
        // range and the first value beyond each.
        for (int n = 0; n < 7; ++n) mask->slimeMat.push_back(colour(n));
    }

    maskScene* mask = nullptr;
};

TEST_F(MaskSceneTest, TheBowlWearsTheColourChosenEarlierOrKeepsItsOwnPastTheList) {
    struct Case {
        int colour;
        bool dressed;
    };
    for (const Case& c : {Case{0, true}, Case{6, true}, Case{7, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.colour);
        // Colour 3 is not among the cases, so the authored material cannot be mistaken for the one
        // a case expects from the list.
        auto authored = colour(3);
        mask->slime1->setSharedMaterial(authored);
        game::SelectColor::colorVal = c.colour;
        // Called directly, so the same scene can be dressed again for each case without building a
        // new one. The colour is static and has to be set before this call.
        mask->start();
        EXPECT_EQ(mask->slime1->sharedMaterial(),
                  c.dressed ? mask->slimeMat[static_cast<std::size_t>(c.colour)] : authored);
        // Compares two truths: the error must be logged when the colour is refused and must be
        // absent when it is accepted. The number in the text keeps the two refusals, 7 and -1,
        // apart.
        EXPECT_EQ(loggedError("no slime material for colour " + std::to_string(c.colour)),
                  !c.dressed);
    }
}

// Masks count from 1 and the lists from 0, so 0 and 4 are the nearest values outside three masks.
// The test needs the static maskVal to be 0 when it begins.
TEST_F(MaskSceneTest, AMaskOutsideTheListsIsRefusedAndTheChoiceStays) {
    step();
    for (int n : {0, 4, -1}) {
        SCOPED_TRACE(n);
        mask->selectMask(n);
        EXPECT_EQ(maskScene::maskVal, 0);
        EXPECT_TRUE(mask->selectionPanel->activeSelf());
        EXPECT_TRUE(loggedError("no mask " + std::to_string(n) + " (the scene has masks 1 to 3)"));
    }
    for (const auto& j : mask->jar) EXPECT_FALSE(j->activeSelf());
    // A list one short makes its mask unknown too.
    mask->partColor.pop_back();
    // Mask 3 still has its jar, piece, dust and material, but partColor now holds only two
    // entries. The choice must be refused whole, not applied as far as the lists reach.
    mask->selectMask(3);
    EXPECT_EQ(maskScene::maskVal, 0);
}

TEST_F(MaskSceneTest, ChoosingMaskTwoUsesTheSecondEntryOfEveryList) {
    step();
    mask->selectMask(2);
    EXPECT_EQ(maskScene::maskVal, 2);
    EXPECT_FALSE(mask->selectionPanel->activeSelf());
    EXPECT_FALSE(mask->jar[0]->activeSelf());
    EXPECT_TRUE(mask->jar[1]->activeSelf());
    // The last of the four piles is checked, so a loop that stopped early would show here.
    EXPECT_EQ(mask->p1[3]->getComponent<eng::Renderer>()->sharedMaterial(), mask->Pmat[1]);
    EXPECT_EQ(mask->mainObj->getComponent<eng::Renderer>()->sharedMaterial(), mask->Pmat[1]);
    EXPECT_EQ(mask->pestleSlime->sharedMaterial(), mask->Pmat[1]);
    EXPECT_EQ(mask->partMachine->startColor, mask->partColor[1]);
    // At 60 frames a second, 31 frames are just over half a second, enough for the jar to slide
    // from x = 13 to 0.67.
    step(31);
    EXPECT_NEAR(mask->jar[1]->transform().localPosition().x, 0.67f, 1e-4f);
    EXPECT_TRUE(mask->moveJar);
}

TEST_F(MaskSceneTest, EightPiecesDropFromTheSpoutAndTheNinthCallEndsThePour) {
    step();
    mask->selectMask(1);
    // Lets the slide finish first, so that it cannot move the jar again after the next line places
    // it.
    step(31);
    mask->jar[0]->transform().setLocalPosition({0.67f, 4, 5.7f});
    // All nine calls fall within one frame. No physics runs between them, so the pieces are still
    // where they were made when their height is read. The ninth call adds no piece and leaves
    // objVal at 8.
    for (int i = 0; i < 9; ++i) mask->createObj();
    EXPECT_EQ(mask->objVal, 8);
    EXPECT_EQ(mask->objP->transform().childCount(), 8);
    // Child 7 is the eighth piece. The jar is at 4 and the spout 1 above it, so 0.6 below the
    // spout is 4 + 1 - 0.6 = 4.4.
    const glm::vec3 at = mask->objP->transform().child(7)->position();
    EXPECT_NEAR(at.y, 4.4f, 1e-4f) << "0.6 below the spout";
    EXPECT_FALSE(mask->moveMortar);
    // The ninth call only sets the mortar's move going, since moveMortar is still false right
    // after it. It reads true once these 45 frames, 0.75 s, have passed.
    step(45);
    EXPECT_NEAR(mask->mortar->transform().localPosition().x, 0.31f, 1e-4f);
    EXPECT_TRUE(mask->moveMortar) << "the pounder has come in";
}

// Held time adds up across frames and the spin ends in the first frame whose sum reaches 4 s. With
// frames of 1.3 s the sums are 1.3, 2.6, 3.9 and 5.2, so the fourth ends it. In the last case the
// release counts as frame 4, then 3.96 is too little and 4.02 ends it in frame 6. Had the release
// reset the sum, the spin would not have ended at all.
TEST_F(MaskSceneTest, TheSpinEndsOnceInTheFrameThatBringsItToFourSecondsAndResumesAfterARelease) {
    struct Case {
        const char* name;
        std::vector<float> frames;  // seconds of each held frame; 0 releases, then presses again
        int endsAt;                 // the frame (1-based) that ends it
    };
    const std::vector<Case> cases = {
        {"long frames", {1.3f, 1.3f, 1.3f, 1.3f, 1.3f}, 4},
        {"one frame of five seconds", {5.0f, 1.0f}, 1},
        {"released at 3.9 s", {1.3f, 1.3f, 1.3f, 0.0f, 0.06f, 0.06f, 0.06f}, 6},
    };
    step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, so the state the last one left is put back by hand. A timeVal
        // still at 5 would keep the next spin from ending.
        mask->timeVal = 0.0f;
        mask->rotateVal = 0.0f;
        mask->rotateBtn->setActive(true);
        mask->morterBtn->setActive(false);
        mask->startRotate();
        int shown = 0, frame = 0, endedAt = 0;
        for (float dt : c.frames) {
            ++frame;
            if (dt == 0.0f) {
                mask->stopRotate();
                EXPECT_FALSE(mask->rotateMortar);
                // One ordinary frame passes with the button up, so the pause is a real frame and
                // not just two calls in a row.
                step();
                mask->startRotate();
                continue;
            }
            rt().step(dt);
            // Zero means not ended yet, so only the first frame that shows the button is recorded.
            if (mask->morterBtn->activeSelf() && !endedAt) endedAt = frame;
            shown += mask->morterBtn->activeSelf() ? 1 : 0;
        }
        EXPECT_EQ(endedAt, c.endsAt);
        EXPECT_FALSE(mask->rotateMortar);
        EXPECT_FALSE(mask->rotateBtn->activeSelf());
        // The sums reached are 5.2, 5.0 and 4.02 s, yet timeVal must read 5 in every case: the
        // script writes it as a mark that the spin is over.
        EXPECT_FLOAT_EQ(mask->timeVal, 5.0f) << "so it never ends twice";
        EXPECT_EQ(mask->mortar->transform().parent(), &mask->gameObject().transform());
        // Pressed again after its end, the spin turns on and never ends a second time.
        mask->morterBtn->setActive(false);
        // The button was hidden just before, so a second ending would show it again. The full
        // second held here comes on top of the 5 already in timeVal.
        mask->startRotate();
        rt().step(1.0f);
        EXPECT_FALSE(mask->morterBtn->activeSelf());
        mask->stopRotate();
    }
}

// ---------------------------------------------------------------------------------------------
// The strike

class HitMortarTest : public ActivityFixture {
  protected:
    // The object named mortar carries the strike, and the one named pestle takes in the freed
    // parts as its children. No frame is stepped in these tests; they call the trigger by hand.
    HitMortarTest() {
        vessel = &make("pestle");
        eng::GameObject& pounder = make("mortar");
        strike = &pounder.addComponent<game::hitmortar>();
        strike->pestleP = vessel;
    }
    // Makes a tagged piece whose parts have their colliders off and their bodies kinematic without
    // gravity, so whatever a strike switches on can be seen. With whole false, only the first part
    // goes without a collider. Each call replaces lastCollider, so strike a piece before making
    // the next.
    eng::GameObject& chunk(const std::string& tag, int parts, bool whole = true) {
        eng::GameObject& c = make("chunk");
        c.setTag(tag);
        auto& collider = c.addComponent<eng::BoxCollider>();
        for (int i = 0; i < parts; ++i) {
            eng::GameObject& p = make("part" + std::to_string(i + 1), &c);
            p.transform().setLocalPosition({0.1f * static_cast<float>(i), 0, 0});
            if (whole || i != 0) p.addComponent<eng::BoxCollider>().setEnabled(false);
            auto& body = p.addComponent<eng::Rigidbody>();
            body.setKinematic(true);
            body.setUseGravity(false);
        }
        lastCollider = &collider;
        return c;
    }
    // Lists the names in child order, so comparing the result also checks the order in which parts
    // were let go.
    std::vector<std::string> freed() const {
        std::vector<std::string> names;
        for (eng::Transform* t : vessel->transform().children())
            names.push_back(t->gameObject().name());
        return names;
    }

    eng::GameObject* vessel = nullptr;
    game::hitmortar* strike = nullptr;
    eng::BoxCollider* lastCollider = nullptr;
};

// A freed part leaves the list while the read index still moves on, which is why every other part
// is skipped. Of five, read 0 takes part1 and leaves 2, 3, 4, 5; read 1 takes part3 and leaves 2,
// 4, 5; read 2 takes part5. Parts 2 and 4 stay on the piece.
TEST_F(HitMortarTest, AStrikeFreesEveryOtherPartOfAPieceTaggedHit) {
    using Names = std::vector<std::string>;
    struct Case {
        std::string tag;
        int parts;
        Names freed;
    };
    const std::vector<Case> cases = {
        {"Untagged", 5, {}},
        {"hit", 5, {"part1", "part3", "part5"}},
        {"hit", 1, {"part1"}},
        {"hit", 0, {}},
        // Ten reads at most: twelve parts free six, the rest shift out of reach.
        {"hit", 12, {"part1", "part3", "part5", "part7", "part9", "part11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag + " " + std::to_string(c.parts));
        // Empties the vessel so that freed() reports this case alone. The loop runs over a copy
        // because setParent changes the very list of children being walked.
        for (eng::Transform* t : std::vector(vessel->transform().children())) {
            t->setParent(nullptr);
        }
        eng::GameObject& piece = chunk(c.tag, c.parts);
        // A piece with no parts has no child 0 to read, so a zero vector stands in and is never
        // compared.
        const glm::vec3 before = c.parts ? piece.transform().child(0)->position() : glm::vec3(0);
        strike->onTriggerEnter(*lastCollider);
        EXPECT_EQ(freed(), c.freed);
        EXPECT_EQ(piece.transform().childCount(), c.parts - static_cast<int>(c.freed.size()));
        for (eng::Transform* t : vessel->transform().children()) {
            EXPECT_TRUE(t->gameObject().getComponent<eng::BoxCollider>()->enabled());
            EXPECT_FALSE(t->gameObject().getComponent<eng::Rigidbody>()->isKinematic());
        }
        if (!c.freed.empty()) {
            // The first part freed is part1, the same part whose place was read before the strike.
            // Its parent has changed but no physics has run, so the two positions must be exactly
            // equal.
            EXPECT_EQ(vessel->transform().child(0)->position(), before) << "world pose kept";
        }
    }
}

TEST_F(HitMortarTest, APartWithoutAColliderIsStillLetGoAndSaid) {
    eng::GameObject& piece = chunk("hit", 3, /*whole=*/false);
    strike->onTriggerEnter(*lastCollider);
    EXPECT_EQ(freed(), (std::vector<std::string>{"part1", "part3"}));
    EXPECT_FALSE(
        vessel->transform().child(0)->gameObject().getComponent<eng::Rigidbody>()->isKinematic());
    // The path still starts at the chunk, so it is taken before the part moves under the vessel.
    EXPECT_TRUE(loggedError("part \"/chunk/part1\" lacks a collider or a rigid body"));
    EXPECT_EQ(piece.transform().childCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// The character

class CharacterTest : public ActivityFixture {
  protected:
    /// The scene's parts, made anew (a test may build several characters in turn).
    void build() {
        // The new character replaces the pointer held by the fixture. maskScene::maskVal must be
        // set before the first step that follows, because the script picks its looks from it when
        // it starts.
        eng::GameObject& manager = make("GameManager");
        character = &manager.addComponent<characterScript>();
        eng::GameObject& front = make("mask1");
        character->mask1 = &front.addComponent<eng::SkinnedMeshRenderer>();
        character->mask1->sharedMesh = asset<eng::Mesh>("Slime/Meshes/Blob");
        character->mask1->setSharedMaterial(authoredFront);
        eng::GameObject& worn = make("mask2");
        worn.setActive(false);
        character->mask2 = &worn.addComponent<eng::SkinnedMeshRenderer>();
        // Two different materials, so that a script that redid only one of the two slots would be
        // caught.
        character->mask2->sharedMaterials = {authoredWorn, authoredTrim};
        character->b1Btn = &make("b1Btn");
        character->b1Btn->setActive(false);
        character->mask1btn = &make("mask1btn");
        character->hair = &make("hair");
        character->slimeS = &make("slimeS").addComponent<eng::AudioSource>();
        character->activityPanel = &make("activityPanel");
        character->activityPanel->setActive(false);
        for (int i = 0; i < 3; ++i) {
            eng::GameObject& skin = drawn("skin" + std::to_string(i), colour(i));
            skin.setActive(false);
            character->skinObj.push_back(&skin);
            character->maskColor.push_back(
                tinted({0.2f * static_cast<float>(i + 1), 0.5f, 0.5f, 1}));
        }
        // The spots hang under the second skin object, the one shown for mask 2. Mask 3 fades the
        // third skin object itself instead.
        spots = {&drawn("spot1", colour(4), character->skinObj[1].get()),
                 &drawn("spot2", colour(5), character->skinObj[1].get())};
    }
    float alpha(eng::GameObject* o) const {
        return o->getComponent<eng::Renderer>()->sharedMaterial()->color().a;
    }
    // Presses and holds without letting go: the wrap goes on in later steps until stopBlend1 is
    // called or it finishes.
    void wrap(int frames) {
        character->playBlend1();
        step(frames);
    }

    characterScript* character = nullptr;
    std::shared_ptr<eng::Material> authoredFront = tinted({1, 1, 1, 1});
    std::shared_ptr<eng::Material> authoredWorn = tinted({0.9f, 0.9f, 0.9f, 1});
    std::shared_ptr<eng::Material> authoredTrim = tinted({0.8f, 0.8f, 0.8f, 1});
    std::vector<eng::GameObject*> spots;
};

// Mask number 0, nothing chosen, must look just like mask 1. Masks 2 and 3 also redo the worn
// mask's two slots, and each fades its own marks.
TEST_F(CharacterTest, EachMaskNumberDressesShowsAndFadesItsOwnParts) {
    struct Case {
        int maskVal;
        int look;         // the mask shown, 1-based
        bool wornRedone;  // mask2's two slots take the mask's material
        bool spotsFade;   // skin object 1's children
        bool patchFades;  // skin object 2
    };
    for (const Case& c : {Case{0, 1, false, false, false}, Case{1, 1, false, false, false},
                          Case{2, 2, true, true, false}, Case{3, 3, true, false, true}}) {
        SCOPED_TRACE(c.maskVal);
        maskScene::maskVal = c.maskVal;
        build();
        step();
        characterScript& ch = *character;
        const auto& chosen = ch.maskColor[static_cast<std::size_t>(c.look - 1)];
        EXPECT_EQ(ch.mask1->sharedMaterial(), chosen);
        EXPECT_EQ(ch.mask2->sharedMaterials[0], c.wornRedone ? chosen : authoredWorn);
        EXPECT_EQ(ch.mask2->sharedMaterials[1], c.wornRedone ? chosen : authoredTrim);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ch.skinObj[static_cast<std::size_t>(i)]->activeSelf(), i == c.look - 1);
        // The wrap ends on its 99th held frame. The 61 frames after it, just over a second, give
        // the fades and the worn mask's move time to finish.
        wrap(99);
        step(61);
        EXPECT_FALSE(ch.hair->activeSelf());
        // Both sides are truth values, so the alpha must be exactly 0 where a fade is expected and
        // must not be 0 in the other cases.
        EXPECT_EQ(alpha(spots[0]) == 0.0f, c.spotsFade);
        EXPECT_EQ(alpha(spots[1]) == 0.0f, c.spotsFade);
        EXPECT_EQ(alpha(ch.skinObj[2].get()) == 0.0f, c.patchFades);
        EXPECT_EQ(ch.mask2->transform().localPosition().z == 1.61f, c.look == 2);
        EXPECT_FALSE(loggedError("characterScript"));
    }
}

TEST_F(CharacterTest, AMaskPastTheListsKeepsTheAuthoredLooksAndSaysSo) {
    // There are three mask colours, so 4 is the first number past the list.
    maskScene::maskVal = 4;
    build();
    step();
    EXPECT_EQ(character->mask1->sharedMaterial(), authoredFront);
    EXPECT_EQ(character->mask2->sharedMaterials[0], authoredWorn);
    EXPECT_TRUE(loggedError("no maskColor for mask 4"));
}

// The weight grows by 1 for each held frame. After 50 frames and a release it must stay at 50
// through 30 idle frames, where a running count would reach 80. Pressing again carries on from 50,
// so 48 more give 98 and one last frame makes 99 and ends the wrap.
TEST_F(CharacterTest, TheWrapTakesNinetyNineHeldFramesAndPausesWhileReleased) {
    maskScene::maskVal = 1;
    build();
    step();
    wrap(50);
    character->stopBlend1();
    step(30);
    EXPECT_FLOAT_EQ(character->mask1->getBlendShapeWeight(0), 50.0f) << "paused";
    wrap(48);
    EXPECT_FLOAT_EQ(character->mask1->getBlendShapeWeight(0), 98.0f);
    EXPECT_TRUE(character->mask1->gameObject().activeSelf()) << "unfinished at 98";
    step();
    EXPECT_FALSE(character->mask1->gameObject().activeSelf());
    EXPECT_TRUE(character->mask2->gameObject().activeSelf());
    // The button was never released this time, so the script itself must drop the hold when the
    // wrap ends.
    EXPECT_FALSE(character->b1Move);
    EXPECT_FLOAT_EQ(character->bVal, 99.0f);
}

TEST_F(CharacterTest, TheMaskComesUpBeforeTheWrapButtonShows) {
    maskScene::maskVal = 2;
    build();
    step(30);
    EXPECT_NEAR(character->mask1->transform().localPosition().y, 24.75f, 1e-3f);
    character->moveMask();
    EXPECT_FALSE(character->mask1btn->activeSelf());
    // The rise takes about half a second, 30 frames. The button must still be hidden at 29 and
    // shown by 31, which leaves one frame of slack on each side.
    step(29);
    EXPECT_FALSE(character->b1Btn->activeSelf());
    step(2);
    EXPECT_TRUE(character->b1Btn->activeSelf());
    EXPECT_EQ(character->mask1->transform().localPosition(), glm::vec3(3.93f, 26.97f, 4.23f));
}

// ---------------------------------------------------------------------------------------------
// The peel handle

class PeelTest : public ActivityFixture {
  protected:
    // The parent may be null, which puts the handle at the root of the scene. The flags x and y
    // choose which local axes drive the weight.
    eng::GameObject& handleOn(eng::GameObject* parent, bool x, bool y) {
        eng::GameObject& tab = make("tab", parent);
        auto& peel = tab.addComponent<game::VelkDownBlend>();
        peel.x = x;
        peel.y = y;
        peel.slimeS = &make("slimeS").addComponent<eng::AudioSource>();
        return tab;
    }
    eng::SkinnedMeshRenderer& peeled() {
        auto& mesh = make("peeled").addComponent<eng::SkinnedMeshRenderer>();
        mesh.sharedMesh = asset<eng::Mesh>("Slime/Meshes/Blob");
        return mesh;
    }
};

TEST_F(PeelTest, TheHandlesPlaceSetsTheWeightYWrittenLast) {
    struct Case {
        bool x, y;
        glm::vec3 at;
        float weight;
    };
    for (const Case& c :
         {Case{true, false, {0.4f, -0.2f, 0}, 40.0f}, Case{false, true, {0.4f, -0.2f, 0}, 20.0f},
          Case{true, true, {0.4f, -0.2f, 0}, 20.0f}, Case{true, false, {-0.3f, 0, 0}, -30.0f}}) {
        auto& mesh = peeled();
        eng::GameObject& tab = handleOn(&mesh.gameObject(), c.x, c.y);
        tab.transform().setLocalPosition(c.at);
        step();
        EXPECT_FLOAT_EQ(mesh.getBlendShapeWeight(0), c.weight);
    }
}

TEST_F(PeelTest, AtAHundredTheHandleGoesAndOutsideTheTwoScenesNothingElseHappens) {
    auto& mesh = peeled();
    eng::GameObject& tab = handleOn(&mesh.gameObject(), true, false);
    // The handle is about to be destroyed, and this reference then reads as false. The plain
    // reference tab must not be used after that.
    eng::Ref<eng::GameObject> held = &tab;
    tab.transform().setLocalPosition({1.0f, 0, 0});
    // Taken while the component still exists, since it goes with the handle. The sound sits on an
    // object of its own and can still be asked afterwards.
    auto sound = tab.getComponent<game::VelkDownBlend>()->slimeS;
    sound->play();
    step();
    EXPECT_FLOAT_EQ(mesh.getBlendShapeWeight(0), 100.0f);
    EXPECT_TRUE(held) << "removed the frame after it reads 100";
    step();
    EXPECT_FALSE(held);
    EXPECT_FALSE(sound->isPlaying());
    // More than a second passes, so that a slide, had one begun, would have moved the mesh from
    // the origin.
    step(70);
    EXPECT_EQ(mesh.transform().localPosition(), glm::vec3(0.0f))
        << "no slide outside \"character\"";
}

TEST_F(PeelTest, WithoutASkinnedParentItSaysSoOnceAndIdles) {
    eng::GameObject& tab = handleOn(nullptr, true, false);
    // At x = 2 the weight would be 200, well past the mark at which a handle is removed. Without a
    // mesh to peel, the handle must stay.
    tab.transform().setLocalPosition({2.0f, 0, 0});
    step(5);
    int said = 0;
    // Adds 1 for each matching line. Counting, where loggedError would only tell whether it was
    // said, shows that five frames do not repeat the message.
    for (const auto& line : logs.lines())
        said += line.text.find("no parent with a skinned mesh") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(eng::Ref<eng::GameObject>(&tab));
}

}  // namespace
}  // namespace test
