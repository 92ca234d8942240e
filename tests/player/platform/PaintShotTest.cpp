// The paint layer on screen: a brush drawn across a paintable sheet of a scene file leaves a
// stroke the shot shows over the sheet's own colour, and only where it went. Checked loosely
// at a few pixels, never against a golden image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "kits/paint/PaintableTexture.h"
#include "kits/paint/SegmentPainter.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "player/platform/sdl/PngFile.h"
#include "player/platform/sdl/Shots.h"

namespace player::platform {
namespace {

namespace fs = std::filesystem;

// The sheet faces the camera; the brush's segment runs through it along +Z.
constexpr const char* kScene = R"({"assets": {
    "sheet": {"type": "Mesh", "shape": "plane", "size": [3, 3], "segments": 4},
    "blue": {"type": "Material", "color": "#2040e0", "shader": "unlit"}},
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [
       {"type": "Camera", "fieldOfView": 40, "backgroundColor": "#808080"}]},
    {"name": "Sheet", "position": [0, 0, 8], "rotation": [-90, 0, 0], "components": [
       {"type": "MeshFilter", "mesh": "sheet"},
       {"type": "MeshRenderer", "sharedMaterials": ["blue"]},
       {"type": "MeshCollider"},
       {"type": "Paintable"},
       {"type": "PaintableTexture", "width": 128, "height": 128}]},
    {"name": "Brush", "position": [-3, 0.5, 6], "components": [
       {"type": "SegmentPainter", "color": "#e02020", "radius": 0.15, "hardness": 0.8,
        "end": "/Brush/Tip"}],
     "children": [{"name": "Tip", "position": [0, 0, 4]}]}]})";

// Writes a small assets folder holding the one scene and makes the renderer that both shots of the
// test share.
class PaintShotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folders.
        dir_ = fs::temp_directory_path() / ("slime-paint-shot-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "resources");
        std::ofstream(dir_ / "scenes/build.json") << R"({"scenes": []})";
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // host reads it.
        std::ofstream(dir_ / "scenes/sheet.json") << kScene;
        registerAll(types_);
        auto made = ShotRenderer::create();
        // Skipping here also skips the test body, but TearDown still runs: it must cope with an
        // empty shots_, and it removes the folder.
        if (!made) GTEST_SKIP() << "no OpenGL context can be made here: " << made.error();
        shots_ = std::move(made.value());
    }
    void TearDown() override {
        shots_.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    eng::TypeRegistry types_;
    std::unique_ptr<ShotRenderer> shots_;
};

// Channels are ints so that a failure message prints numbers; a std::uint8_t would be streamed as
// a character.
struct Rgb {
    int r, g, b;
};

TEST_F(PaintShotTest, aStrokeAcrossAPaintableShowsOverItsMaterialWhereTheBrushWent) {
    GameHost host(types_, dir_);
    eng::Runtime& rt = host.runtime();
    ASSERT_TRUE(rt.loadSceneNow("sheet"));
    const glm::ivec2 size{270, 480};
    // Projects a world point to the runtime's screen, scales it to the image and turns y over,
    // since screen y grows upward and image rows grow downward. A point at mid-height lands in row
    // 480 - 1 - 240 = 239.
    auto colourAt = [&](const Image& image, glm::vec3 world) {
        const glm::vec3 s = eng::Camera::main(rt)->worldToScreenPoint(world);
        const int x = int(s.x / rt.screenSize().x * float(size.x));
        const int y = size.y - 1 - int(s.y / rt.screenSize().y * float(size.y));
        const std::uint8_t* p = image.at(x, y);
        return Rgb{p[0], p[1], p[2]};
    };
    // The margin of 80 leaves room for blending: the brush's red is 224 against 32, the sheet's
    // blue 224 against 64. The grey backdrop passes neither test.
    auto red = [](Rgb p) { return p.r > p.b + 80 && p.r > p.g + 80; };
    auto blue = [](Rgb p) { return p.b > p.r + 80 && p.b > p.g + 80; };
    const glm::vec3 stroke[] = {{-0.8f, 0.5f, 8}, {0, 0.5f, 8}, {0.8f, 0.5f, 8}};
    // On the sheet, which reaches 1.5 from its centre, but 1.1 below the stroke and so well
    // outside the brush's radius of 0.15.
    const glm::vec3 beside{0, -0.6f, 8};

    rt.step(1.0f / 60.0f);  // the brush is off the sheet
    auto before = shots_->draw(rt, size);
    ASSERT_TRUE(before) << before.error();
    // Proves that the points lie on the sheet and start out blue, so red in the second shot can
    // only come from the stroke.
    for (const glm::vec3& at : stroke) EXPECT_TRUE(blue(colourAt(before.value(), at)));

    eng::Transform& brush = rt.find("Brush")->transform();
    // Eleven poses from x = -1 to 1, 0.2 apart, with the segment reaching from z = 6 to 10 through
    // the sheet at 8. Each move needs its own step, or the painter would not see the poses
    // between.
    for (int i = 0; i <= 10; ++i) {
        brush.setPosition({-1 + 0.2f * float(i), 0.5f, 6});
        rt.step(1.0f / 60.0f);
    }
    const auto* painter = rt.find("Brush")->getComponent<kits::paint::SegmentPainter>();
    // Tells a brush that never painted from paint that was not drawn.
    EXPECT_GT(painter->stamps(), 10);
    // The same renderer has already drawn this sheet unpainted, so the new paint must reach a
    // texture already in use.
    auto after = shots_->draw(rt, size);
    ASSERT_TRUE(after) << after.error();
    for (const glm::vec3& at : stroke) {
        const Rgb p = colourAt(after.value(), at);
        EXPECT_TRUE(red(p)) << at.x << ": " << p.r << " " << p.g << " " << p.b;
    }
    // Still blue here means the paint stayed local and did not tint the whole sheet.
    const Rgb p = colourAt(after.value(), beside);
    EXPECT_TRUE(blue(p)) << p.r << " " << p.g << " " << p.b;
}

}  // namespace
}  // namespace player::platform
