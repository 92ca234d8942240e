// UI: placement, fill, and touches through the UI module: pointer down, up and click with
// their bound methods and arguments, the topmost element, drop-downs, and a scene file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "engine/core/Script.h"
#include "engine/data/FileSceneProvider.h"
#include "engine/data/ValueJson.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UI.h"

namespace {

// One simulated frame at 60 frames per second, handed to each step so that the tests don't depend
// on real time.
constexpr float kFrame = 1.0f / 60.0f;

/// Records every call it takes, argument included, in order.
struct Receiver : eng::Script {
    // Static because the type registry creates the receivers in a loaded scene, where no test can
    // hand them a list. It points at the running fixture's calls and is null between fixtures, so
    // note() must not run outside one.
    static std::vector<std::string>* record;
    // Kept beside the text record so that tests can compare the asset's identity and not just its
    // name.
    std::shared_ptr<eng::Material> lastMaterial;
    // The prefix is the object's name, not the registered type name: a receiver on the object
    // Panel writes "Panel.down".
    void note(const std::string& s) { record->push_back(name() + "." + s); }
    void poke() { note("poke"); }
    void down() { note("down"); }
    void up() { note("up"); }
    void selection(std::string scene) { note("selection(" + scene + ")"); }
    void level(int n) { note("level(" + std::to_string(n) + ")"); }
    void paint(std::shared_ptr<eng::Material> m) {
        lastMaterial = m;
        // A null material is recorded as paint(null) instead of being dereferenced, so a binding
        // that lost its asset shows up as a wrong entry.
        note("paint(" + (m ? m->name : std::string("null")) + ")");
    }
};
std::vector<std::string>* Receiver::record = nullptr;

// Fixture with a runtime, the UI module, a canvas and one receiver on the object Panel. A test
// places elements, queues touches through touch() or tap(), and compares calls with the exact
// sequence it expects, so extra, missing and reordered calls fail alike.
class Ui : public ::testing::Test {
  protected:
    // The types are registered first, since the components added below and the scene files in
    // later tests rely on them.
    Ui() {
        eng::registerRender(types);
        eng::registerAudio(types);
        eng::registerUi(types);
        // Scene files and binding targets name the receiver by this string, as in
        // "/Panel:selectionScene", and bindings find its methods by the strings given here, not by
        // the C++ names.
        types.add<Receiver, eng::Script>("selectionScene")
            .method("poke", &Receiver::poke)
            .method("down", &Receiver::down)
            .method("up", &Receiver::up)
            .method("selection", &Receiver::selection)
            .method("level", &Receiver::level)
            .method("paint", &Receiver::paint);
        Receiver::record = &calls;
        runtime.addModule(ui);
        canvas = &runtime.createObject("Canvas");
        canvas->addComponent<eng::Canvas>();
        receiver = &runtime.createObject("Panel").addComponent<Receiver>();
    }
    // Runs before the members are destroyed, so the module is unhooked while both it and the
    // runtime still exist. Clearing record keeps the static from pointing into a fixture that is
    // gone.
    ~Ui() override {
        runtime.removeModule(ui);
        Receiver::record = nullptr;
    }

    /// A button object under `parent` (the canvas by default) at `centre`, `size` pixels.
    eng::Button& button(const std::string& name, glm::vec2 centre, glm::vec2 size = {200, 100},
                        eng::Transform* parent = nullptr) {
        // Without a parent the button goes directly under the canvas. Creation order matters: a
        // later sibling draws over an earlier one and takes the touch where they overlap.
        auto& o = runtime.createObject(name, parent ? parent : &canvas->transform());
        auto& r = o.addComponent<eng::UIRect>();
        // Both anchors sit on the parent's lower left corner, so anchoredPosition counts in pixels
        // from there and sizeDelta is the full size. A centre of {540, 960} with the default size
        // covers x 440 to 640 and y 910 to 1010.
        r.anchorMin = r.anchorMax = {0, 0};
        r.anchoredPosition = centre;
        r.sizeDelta = size;
        o.addComponent<eng::Image>();
        return o.addComponent<eng::Button>();
    }
    // Queues one touch event and runs one frame, so its effects can be checked as soon as this
    // returns. Each call is a frame of its own, which keeps the phases of a press in separate
    // frames.
    void touch(eng::TouchPhase phase, glm::vec2 at, int finger = 0) {
        runtime.input().queueTouch(finger, phase, at);
        runtime.step(kFrame);
    }
    // A whole press over two frames at the same point, so it sends down, up and click to a button
    // there.
    void tap(glm::vec2 at) {
        touch(eng::TouchPhase::Began, at);
        touch(eng::TouchPhase::Ended, at);
    }

    // Declaration order is construction order: runtime takes types, and ui and logs take runtime,
    // so each must follow what it refers to. Destruction runs the other way round.
    std::vector<std::string> calls;
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    eng::UI ui{runtime};
    eng::LogRecorder logs{runtime.log()};
    eng::GameObject* canvas = nullptr;
    Receiver* receiver = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(Ui, FillAmountIsKeptInRange) {
    auto& image = runtime.createObject("bar").addComponent<eng::Image>();
    const eng::FieldInfo* field = image.type().findField("fillAmount");
    ASSERT_NE(field, nullptr);
    // Each row is an input and the value kept for it: below the range gives 0, inside it stays as
    // it is, and above it gives 1.
    for (auto [in, out] : {std::pair{-1.0f, 0.0f}, {0.5f, 0.5f}, {2.0f, 1.0f}}) {
        SCOPED_TRACE(in);
        image.setFillAmount(in);
        EXPECT_FLOAT_EQ(image.fillAmount(), out);
        // Moves the value away from the setter's result, so the field check can't pass on what
        // setFillAmount left behind. For input 2 the value goes 1, 0.25, then 1 again through the
        // field.
        image.setFillAmount(0.25f);
        ASSERT_TRUE(field->set(&image, eng::Value(in)));  // scene files and tweens go this way
        EXPECT_FLOAT_EQ(image.fillAmount(), out);
    }
}

TEST_F(Ui, RectsNestUnderTheirParentsAnchorsPivotAndScale) {
    // A bar stretched across the top of the screen, 200 px high, and a button in its right half.
    auto& bar = runtime.createObject("bar", &canvas->transform());
    auto& barRect = bar.addComponent<eng::UIRect>();
    // Equal y anchors pin the bar to the top edge, so sizeDelta.y is its height; the x anchors
    // span the screen, so sizeDelta.x is added to the full width. On a 1080 by 1920 screen that
    // gives 1080 - 40 = 1040 px, from x 20 to 1060.
    barRect.anchorMin = {0, 1};
    barRect.anchorMax = {1, 1};
    barRect.pivot = {0.5f, 1};
    barRect.sizeDelta = {-40, 200};  // 20 px margin each side
    auto& child = runtime.createObject("child", &bar.transform());
    auto& childRect = child.addComponent<eng::UIRect>();
    // The anchors are fractions of the bar, not of the screen: its right half runs from x 540 to
    // 1060, 520 px. The size delta leaves 500, and with the pivot at the lower left the offset of
    // 10 puts the child at 550 to 1050.
    childRect.anchorMin = {0.5f, 0};
    childRect.anchorMax = {1, 1};
    childRect.pivot = {0, 0};
    childRect.anchoredPosition = {10, 0};
    childRect.sizeDelta = {-20, 0};

    const eng::Rect b = barRect.screenRect();
    EXPECT_EQ(b.min, glm::vec2(20, 1720));
    EXPECT_EQ(b.max, glm::vec2(1060, 1920));
    const eng::Rect c = childRect.screenRect();
    EXPECT_EQ(c.min, glm::vec2(550, 1720));
    EXPECT_EQ(c.max, glm::vec2(1050, 1920));

    // Scaling the bar about its pivot (top centre) shrinks the child with it.
    bar.transform().setLocalScale({0.5f, 0.5f, 1});
    const eng::Rect s = childRect.screenRect();
    // Distances from the pivot at (540, 1920) are halved, so the child runs from (545, 1820) to
    // (795, 1920). The top edge stays put because the pivot lies on it.
    EXPECT_EQ(s.min, glm::vec2(540 + (550 - 540) * 0.5f, 1920 - 200 * 0.5f));
    EXPECT_EQ(s.max, glm::vec2(540 + (1050 - 540) * 0.5f, 1920));

    // The scale is put back first, so the next check sees the effect of the new screen size alone:
    // the bar is now 720 - 40 = 680 px wide and ends at x 700.
    bar.transform().setLocalScale({1, 1, 1});
    runtime.setScreenSize({720, 1280});
    EXPECT_EQ(barRect.screenRect().max, glm::vec2(700, 1280));
}

TEST_F(Ui, APressSendsDownOnBeganAndUpThenClickOnEnded) {
    auto& b = button("Play", {540, 960});
    b.onPointerDown.addListener(*receiver, "down");
    b.onPointerUp.addListener(*receiver, "up");
    // The bound value is passed to the method at each click. These three cover text, a number and
    // an asset, and the expected record shows that listeners run in the order they were added.
    b.onClick.addListener(*receiver, "selection", eng::Value("RollSlime"));
    b.onClick.addListener(*receiver, "level", eng::Value(3));
    auto material = std::make_shared<eng::Material>();
    material->name = "pink";
    // The binding holds the material as a plain Asset while paint() takes a Material, so the call
    // has to convert the pointer and still deliver the same object.
    b.onClick.addListener(*receiver, "paint", eng::Value(std::shared_ptr<eng::Asset>(material)));

    touch(eng::TouchPhase::Began, {500, 950});
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(calls, (Calls{"Panel.down"}));
    EXPECT_TRUE(b.pressed());
    // A finger held still must not repeat the down call, so the count stays at one.
    touch(eng::TouchPhase::Stationary, {500, 950});
    EXPECT_EQ(calls.size(), 1u);
    // The lift is a few pixels from the start but still inside the button, so it counts as a
    // click. Up comes before the click listeners.
    touch(eng::TouchPhase::Ended, {510, 940});
    EXPECT_EQ(calls, (Calls{"Panel.down", "Panel.up", "Panel.selection(RollSlime)",
                            "Panel.level(3)", "Panel.paint(pink)"}));
    EXPECT_EQ(receiver->lastMaterial, material);
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(runtime.input().touchCount(), 1) << "the press is still a touch for scripts";
    for (const auto& line : logs.lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST_F(Ui, ATouchThatEndsElsewhereOrIsCancelledDoesNotClick) {
    auto& b = button("Play", {540, 960});
    b.onPointerUp.addListener(*receiver, "up");
    b.onClick.addListener(*receiver, "poke");
    touch(eng::TouchPhase::Began, {540, 960});
    // Leaving the button clears pressed() at once but sends no up yet; that comes with the lift,
    // wherever the finger is by then.
    touch(eng::TouchPhase::Moved, {100, 100});
    EXPECT_FALSE(b.pressed()) << "dragged off, the button shows unpressed";
    touch(eng::TouchPhase::Ended, {100, 100});
    EXPECT_EQ(calls, (Calls{"Panel.up"}));

    calls.clear();
    touch(eng::TouchPhase::Began, {540, 960});
    // The finger is still on the button here, so it is the cancelled phase, not the position, that
    // holds back the click. Up is sent all the same, which lets a hold action stop.
    touch(eng::TouchPhase::Canceled, {540, 960});
    EXPECT_EQ(calls, (Calls{"Panel.up"}));

    calls.clear();
    // A press belongs to the element it began on. With no press begun on this button, a lift over
    // it gives neither up nor click.
    touch(eng::TouchPhase::Began, {100, 100});  // began beside it, ends on it
    touch(eng::TouchPhase::Ended, {540, 960});
    EXPECT_TRUE(calls.empty());
}

TEST_F(Ui, APressWhoseButtonWentAwayEndsWithoutUpOrClick) {
    // A hold button hidden or switched off under the finger, and maybe shown again before the
    // lift: its release was had already, so the lift must not send another.
    struct Case {
        const char* what;
        void (*away)(eng::Button&);
        // Null when the button stays away until after the lift.
        void (*back)(eng::Button&);
    };
    const Case cases[] = {
        {"hidden", [](eng::Button& b) { b.gameObject().setActive(false); }, nullptr},
        {"hidden and shown again", [](eng::Button& b) { b.gameObject().setActive(false); },
         [](eng::Button& b) { b.gameObject().setActive(true); }},
        {"its parent hidden and shown again",
         [](eng::Button& b) { b.transform().parent()->gameObject().setActive(false); },
         [](eng::Button& b) { b.transform().parent()->gameObject().setActive(true); }},
        {"disabled and enabled again", [](eng::Button& b) { b.setEnabled(false); },
         [](eng::Button& b) { b.setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& holder = runtime.createObject("Holder", &canvas->transform());
        auto& full = holder.addComponent<eng::UIRect>();
        // The holder fills the canvas, so positions inside it equal screen positions and the
        // touches below can use the same numbers as the button. It has no graphic of its own.
        full.anchorMin = {0, 0};
        full.anchorMax = {1, 1};
        full.sizeDelta = {0, 0};
        auto& b = button("Hold", {540, 960}, {200, 100}, &holder.transform());
        b.onPointerUp.addListener(*receiver, "up");
        b.onClick.addListener(*receiver, "poke");
        calls.clear();
        touch(eng::TouchPhase::Began, {540, 960});
        c.away(b);
        // This frame runs while the button is away, so the module gets a step in which to see that
        // and drop the press. Coming back afterwards must not revive it.
        touch(eng::TouchPhase::Stationary, {540, 960});
        if (c.back) c.back(b);
        touch(eng::TouchPhase::Stationary, {540, 960});
        EXPECT_FALSE(b.pressed());
        touch(eng::TouchPhase::Ended, {540, 960});
        // The message is built only when the check fails, so front() isn't reached on an empty
        // list.
        EXPECT_TRUE(calls.empty()) << calls.front();
        // The next press is an ordinary one again.
        b.gameObject().setActive(true);
        holder.setActive(true);
        // Undoes whatever the case switched off, including the hidden case that has no way back,
        // so that the tap below tests an ordinary press.
        b.setEnabled(true);
        tap({540, 960});
        EXPECT_EQ(calls, (Calls{"Panel.up", "Panel.poke"}));
        // Each case makes its own holder at the same place; one left behind would still be under
        // the next case's touches.
        runtime.destroy(holder);
        runtime.step(kFrame);
    }
}

TEST_F(Ui, TheTopmostElementTakesTheTouch) {
    auto& under = button("under", {540, 960});
    auto& over = button("over", {560, 960});  // a later sibling draws over
    under.onClick.addListener(*receiver, "selection", eng::Value("under"));
    over.onClick.addListener(*receiver, "selection", eng::Value("over"));
    // Under covers x 440 to 640 and over covers 460 to 660, so 550 lies in both while 445 further
    // down lies in under alone.
    tap({550, 960});
    EXPECT_EQ(calls, (Calls{"Panel.selection(over)"}));

    calls.clear();
    tap({445, 960});  // only under is there
    EXPECT_EQ(calls, (Calls{"Panel.selection(under)"}));

    // A child draws over its parent; a later sibling of the parent draws over both.
    calls.clear();
    // Placed from the lower left corner of under, at (440, 910), so its centre is (540, 960) on
    // screen. That point is also inside over, which makes the first tap a contest between the two.
    auto& child = button("child", {100, 50}, {60, 60}, &under.transform());
    child.onClick.addListener(*receiver, "selection", eng::Value("child"));
    tap({440 + 100, 910 + 50});
    EXPECT_EQ(calls, (Calls{"Panel.selection(over)"}));
    calls.clear();
    over.gameObject().setActive(false);  // inactive: gets nothing, blocks nothing
    tap({440 + 100, 910 + 50});
    EXPECT_EQ(calls, (Calls{"Panel.selection(child)"}));

    calls.clear();
    child.gameObject().setActive(false);
    tap({550, 960});
    EXPECT_EQ(calls, (Calls{"Panel.selection(under)"}));
    calls.clear();
    auto& cover = runtime.createObject("cover", &canvas->transform());
    auto& coverRect = cover.addComponent<eng::UIRect>();
    coverRect.anchorMin = {0, 0};
    coverRect.anchorMax = {1, 1};
    coverRect.sizeDelta = {0, 0};
    // An image without a button still stops the touch: nothing above it in the hierarchy is a
    // button, and the elements behind it aren't tried. Clearing raycastTarget takes it out of the
    // search.
    auto& coverImage = cover.addComponent<eng::Image>();
    tap({550, 960});
    EXPECT_TRUE(calls.empty());
    coverImage.raycastTarget = false;
    tap({550, 960});
    EXPECT_EQ(calls, (Calls{"Panel.selection(under)"}));

    calls.clear();
    // A button that isn't interactable gets no click, though it is still active and topmost at
    // this point.
    under.interactable = false;
    tap({550, 960});
    EXPECT_TRUE(calls.empty());
}

TEST_F(Ui, AChildGraphicPassesItsTouchToTheButtonAbove) {
    auto& b = button("Play", {540, 960});
    b.onClick.addListener(*receiver, "poke");
    // The label has no button of its own, so a touch that lands on it must climb to its parent. A
    // full-screen image directly under the canvas differs in having no button to climb to.
    auto& label = runtime.createObject("label", &b.transform());
    label.addComponent<eng::UIRect>();
    label.addComponent<eng::Text>().text = "Play";
    tap({540, 960});
    EXPECT_EQ(calls, (Calls{"Panel.poke"}));
}

TEST_F(Ui, DropdownOpensOnClickAndAChosenRowCallsItsBinding) {
    auto& o = runtime.createObject("levels", &canvas->transform());
    auto& r = o.addComponent<eng::UIRect>();
    r.anchorMin = r.anchorMax = {0, 0};
    r.anchoredPosition = {540, 1000};
    r.sizeDelta = {400, 100};  // rows of 100 px below y = 950
    auto& d = o.addComponent<eng::Dropdown>();
    d.options = {"Easy", "Normal", "Hard"};
    // Bound without an argument, so the method receives the event's own value, the index of the
    // chosen row.
    d.onValueChanged.addListener(*receiver, "level");

    tap({540, 1000});
    EXPECT_TRUE(d.expanded());
    EXPECT_TRUE(calls.empty());
    // The box spans y 950 to 1050, and the rows follow below it: row 0 from 950 down to 850, row 1
    // to 750 and row 2 to 650. The tap at y 700 is the middle of row 2.
    tap({540, 950 - 250});  // row 2
    EXPECT_FALSE(d.expanded());
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(calls, (Calls{"Panel.level(2)"}));

    calls.clear();
    d.setValue(2);  // no change, no call
    // The limit is applied before the comparison with the current value: 7 becomes 2, which is no
    // change, so nothing is called.
    d.setValue(7);  // kept within the options: still 2
    EXPECT_TRUE(calls.empty());
    d.setValue(0);
    EXPECT_EQ(calls, (Calls{"Panel.level(0)"}));

    calls.clear();
    tap({540, 1000});
    tap({100, 1800});  // beside the list: closes it, chooses nothing
    EXPECT_FALSE(d.expanded());
    EXPECT_TRUE(calls.empty());
}

TEST_F(Ui, BindingsThatCannotBeCalledSayWhy) {
    auto& b = button("Play", {540, 960});
    // "three" can't be read as the int that level() takes, and the second binding names a method
    // that isn't registered. One tap must leave errors for both, so a failed binding doesn't hide
    // the next.
    b.onClick.addListener(*receiver, "level", eng::Value("three"));
    b.onClick.addListener(*receiver, "nope");
    tap({540, 960});
    EXPECT_TRUE(calls.empty());
    // The error gives the object's path, the event, the binding's index and the method, enough to
    // find the entry in a scene file.
    EXPECT_TRUE(logs.containsError("Button /Canvas/Play, onClick 0, method level"));
    EXPECT_TRUE(logs.containsError("nope"));
}

// Adds a temporary project folder with scenes and resources to the fixture, for tests that load
// real files. Loaded receivers write to the same calls list as the fixture's own.
class UiScene : public Ui {
  protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side from sharing,
        // and then deleting, each other's folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("slime-ui-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "resources" / "Sounds");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& relative, const std::string& text) {
        // The stream is a temporary, so the file is closed by the end of the statement and can be
        // read at once. Writing the same path again replaces the old text, but the folder must
        // already exist.
        std::ofstream(dir_ / relative) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(UiScene, ASceneWithAssetsAndButtonBindingsLoadsAndClicks) {
    write("resources/Sounds/pop.json", R"({"type": "AudioClip", "kind": "pop", "seconds": 0.1})");
    write("scenes/selection.json", R"({"name": "selection",
      "assets": {
        "pink": {"type": "Material", "color": "#ff8fc8", "shader": "slime"},
        "blob": {"type": "Mesh", "shape": "sphere", "radius": 0.5,
                 "blendShapes": [{"name": "roll", "kind": "squash"}]},
        "round": {"type": "Sprite", "kind": "rounded-rect", "width": 32, "height": 32},
        "pop": "Sounds/pop"
      },
      "objects": [
        {"name": "Panel", "components": [{"type": "selectionScene"}]},
        {"name": "slime", "components": [
           {"type": "SkinnedMeshRenderer", "sharedMesh": "blob", "sharedMaterials": ["pink"],
            "blendShapeWeights": [120]},
           {"type": "AudioSource", "clip": "pop", "playOnAwake": false}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Roll", "components": [
             {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
              "anchoredPosition": [300, 500], "sizeDelta": [200, 100]},
             {"type": "Image", "sprite": "round", "color": "#ffffff"},
             {"type": "Button", "onClick": [
                {"target": "/Panel:selectionScene", "method": "selection", "arg": "RollSlime"},
                {"target": "/Panel:selectionScene", "method": "level", "arg": 3}]}]},
          {"name": "Paint", "components": [
             {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
              "anchoredPosition": [700, 500], "sizeDelta": [200, 100]},
             {"type": "Image"},
             {"type": "Button", "onClick": [
                {"target": "/Panel:selectionScene", "method": "paint", "arg": {"asset": "pink"}},
                {"target": "/slime:AudioSource", "method": "play"}]}]}]}
      ]})");
    eng::data::FileSceneProvider provider(types, dir_);
    // The provider needs to know how to build materials, meshes, sprites and clips before the
    // scene that uses them is loaded.
    eng::addRenderAssetLoaders(provider);
    eng::addAudioAssetLoaders(provider);
    runtime.setSceneProvider(&provider);
    runtime.resources().setProvider(&provider);
    eng::SilentAudioOutput output;
    eng::Audio audio(runtime, output);
    runtime.addModule(audio);
    ASSERT_TRUE(runtime.loadSceneNow("selection"))
        << (logs.lines().empty() ? "" : logs.lines().back().text);
    for (const auto& line : logs.lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;

    auto* slime = runtime.find("slime")->getComponent<eng::SkinnedMeshRenderer>();
    // Stops the test here if the mesh wasn't resolved, since the next line dereferences it.
    ASSERT_NE(slime->sharedMesh, nullptr);
    EXPECT_EQ(slime->sharedMesh->blendShapeIndex("roll"), 0);
    // A weight above 100 is kept as written, not cut down.
    EXPECT_FLOAT_EQ(slime->getBlendShapeWeight(0), 120.0f);
    const auto colors = slime->type().findField("materialColors")->get(slime);
    // The green part of "#ff8fc8" is 8f, or 143, which becomes 143 / 255, about 0.56. It is read
    // through the field, the way generic code sees the material's colours.
    EXPECT_EQ(colors.as<eng::Value::List>()->at(0).as<eng::Color>()->g, 0x8f / 255.0f);

    // Roll covers x 200 to 400 and Paint 600 to 800, both at y 450 to 550, so each tap hits the
    // middle of one button.
    tap({300, 500});
    EXPECT_EQ(calls, (Calls{"Panel.selection(RollSlime)", "Panel.level(3)"}));
    calls.clear();
    tap({700, 500});
    EXPECT_EQ(calls, (Calls{"Panel.paint(pink)"}));
    // Looked up by name because the scene brings its own Panel; the fixture's receiver pointer
    // refers to a different object and never got the material.
    auto* panel = runtime.find("Panel")->getComponent<Receiver>();
    EXPECT_EQ(panel->lastMaterial, slime->sharedMaterial()) << "the scene's own material asset";
    EXPECT_TRUE(runtime.find("slime")->getComponent<eng::AudioSource>()->isPlaying());
    // The audio module is a local that ends before the runtime does, so it has to be taken out
    // first.
    runtime.removeModule(audio);
}

TEST_F(UiScene, OldParallelBindingListsReadAsBindings) {
    // Scenes written before bindings were records keep loading: entry i of each list is
    // binding i, text arguments are read by the method's kind, asset and object lists too.
    write("scenes/old.json", R"({
      "assets": {"pink": {"type": "Material", "color": "#ff8fc8"}},
      "objects": [
        {"name": "Panel", "components": [{"type": "selectionScene"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Old", "components": [
             {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
              "anchoredPosition": [300, 500], "sizeDelta": [200, 100]},
             {"type": "Image"},
             {"type": "Button",
              "onClickTargets": ["/Panel:selectionScene", "/Panel:selectionScene",
                                 "/Panel:selectionScene"],
              "onClickMethods": ["level", "paint", "poke"], "onClickArgs": ["7", "", ""],
              "onClickAssetArgs": [null, "pink"],
              "onPointerDownTargets": ["/Panel:selectionScene"],
              "onPointerDownMethods": ["down"]}]}]}]})");
    eng::data::FileSceneProvider provider(types, dir_);
    eng::addRenderAssetLoaders(provider);
    runtime.setSceneProvider(&provider);
    runtime.resources().setProvider(&provider);
    ASSERT_TRUE(runtime.loadSceneNow("old"))
        << (logs.lines().empty() ? "" : logs.lines().back().text);
    // Entry 0 turns the text "7" into the int for level(). Entry 1 has empty text but takes "pink"
    // from the asset list, and entry 2 has no asset entry, as that list is shorter, and calls
    // poke() without an argument.
    tap({300, 500});
    EXPECT_EQ(calls, (Calls{"Panel.down", "Panel.level(7)", "Panel.paint(pink)", "Panel.poke"}));
    const auto* button = runtime.find("Old")->getComponent<eng::Button>();
    // Reads the field back to show that the old lists end up in the record form. The argument is
    // still the text "7", so the conversion to a number happens at the call, not on loading.
    const auto dump = eng::data::valueToJson(button->type().findField("onClick")->get(button));
    EXPECT_EQ(
        dump[0],
        (nlohmann::json{{"target", "/Panel:selectionScene"}, {"method", "level"}, {"arg", "7"}}));
}

TEST_F(UiScene, ABrokenBindingRefusesTheFileNamingIt) {
    struct Case {
        const char* button;
        // A part of the expected error. It has to lead to the faulty spot: the field, the item's
        // index and the key or reference at fault.
        const char* message;
    };
    const Case cases[] = {
        {R"("onClick": [{"target": "/Panl:selectionScene", "method": "selection"}])",
         "component Button, field onClick: item 0: field target: reference /Panl:selectionScene"},
        {R"("onClick": [{"target": "/Panel:selectionScene", "metod": "selection"}])",
         "field onClick: item 0: unknown field metod"},
        {R"("onClick": [{"target": "/Panel:selectionScene", "method": "level", "arg": {"x": 1}}])",
         "field onClick: item 0: field arg: expected a value"},
        {R"("onClick": [], "onClickTargets": ["/Panel:selectionScene"])",
         "component Button, field onClick: give the bindings either as onClick"},
        {R"("onClickTargets": ["/Panl:selectionScene"], "onClickMethods": ["selection"])",
         "field onClick: item 0: field target: reference /Panl:selectionScene"},
        {R"("pressed": true)", "field pressed: read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        write("scenes/broken.json",
              std::string(
                  R"({"objects": [{"name": "Panel", "components": [{"type": "selectionScene"}]},
                {"name": "Play", "components": [{"type": "Button", )") +
                  c.button + "}]}]}");
        eng::data::FileSceneProvider provider(types, dir_);
        runtime.setSceneProvider(&provider);
        // One bad binding refuses the whole scene instead of loading it with the binding left out.
        EXPECT_FALSE(runtime.loadSceneNow("broken"));
        EXPECT_TRUE(logs.containsError(c.message))
            << (logs.lines().empty() ? "" : logs.lines().back().text);
    }
}

}  // namespace
