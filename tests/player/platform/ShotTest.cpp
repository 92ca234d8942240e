// Screenshots of small scenes made here, checked loosely: the pixel where an object's centre
// projects has roughly its material's colour, a fill bar shows its fill, the shot step writes
// a picture of the script's screen. Never golden images: a driver update must not break them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "player/GameHost.h"
#include "player/Registration.h"
#include "player/ScriptRunner.h"
#include "player/platform/sdl/GlContext.h"
#include "player/platform/sdl/GlRenderer.h"
#include "player/platform/sdl/PngFile.h"
#include "player/platform/sdl/Shots.h"

namespace player::platform {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

Rgb pixel(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2]};
}

/// A temporary assets folder holding one scene, and the renderer (shared by a test's shots).
class ShotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("slime-shot-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "resources");
        write("scenes/build.json", R"({"scenes": []})");
        registerAll(types_);
        auto made = ShotRenderer::create();
        if (!made) GTEST_SKIP() << "no OpenGL context can be made here: " << made.error();
        shots_ = std::move(made.value());
    }
    void TearDown() override {
        shots_.reset();
        fs::remove_all(dir_);
    }
    void write(const std::string& file, const std::string& text) {
        std::ofstream(dir_ / file, std::ios::binary) << text;
    }
    /// A camera at the origin looking along +Z over a plain backdrop, with `objects` after it.
    void scene(const std::string& name, const std::string& assets, const std::string& objects) {
        write("scenes/" + name + ".json", R"({"assets": {)" + assets + R"(}, "objects": [
            {"name": "Camera", "tag": "MainCamera", "components": [
               {"type": "Camera", "fieldOfView": 40, "backgroundColor": "#808080"}]},
            {"name": "Sun", "rotation": [30, 20, 0], "components": [{"type": "Light"}]})" +
                                              objects + "]}");
    }

    fs::path dir_;
    eng::TypeRegistry types_;
    std::unique_ptr<ShotRenderer> shots_;
};

TEST_F(ShotTest, objectCentresShowTheirMaterialColour) {
    // One object per shader, each off to a side, so a wrong transform, projection, winding or
    // shading shows as the wrong colour at the spot where the object should be.
    scene("objects",
          R"("red": {"type": "Material", "color": "#e02020", "shader": "plain"},
             "green": {"type": "Material", "color": "#20c040", "shader": "slime"},
             "blue": {"type": "Material", "color": "#2040e0", "shader": "unlit"},
             "box": {"type": "Mesh", "shape": "box", "size": [1, 1, 1]},
             "ball": {"type": "Mesh", "shape": "sphere", "radius": 0.6,
                      "blendShapes": [{"kind": "squash"}]})",
          R"(, {"name": "Red", "position": [-1.2, 1.2, 8], "rotation": [0, 25, 0], "components": [
                 {"type": "MeshFilter", "mesh": "box"},
                 {"type": "MeshRenderer", "sharedMaterials": ["red"]}]},
               {"name": "Green", "position": [1.2, 0, 8], "components": [
                 {"type": "SkinnedMeshRenderer", "sharedMesh": "ball", "sharedMaterials": ["green"],
                  "blendShapeWeights": [50]}]},
               {"name": "Blue", "position": [-1.2, -1.5, 8], "components": [
                 {"type": "MeshFilter", "mesh": "box"},
                 {"type": "MeshRenderer", "sharedMaterials": ["blue"]}]})");
    GameHost host(types_, dir_);
    eng::Runtime& rt = host.runtime();
    ASSERT_TRUE(rt.loadSceneNow("objects"));
    rt.step(1.0f / 60.0f);
    const glm::ivec2 size{270, 480};
    auto image = shots_->draw(rt, size);
    ASSERT_TRUE(image) << image.error();
    ASSERT_EQ(image.value().width, size.x);
    ASSERT_EQ(image.value().height, size.y);

    const eng::Camera* camera = eng::Camera::main(rt);
    ASSERT_NE(camera, nullptr);
    struct Case {
        const char* object;
        int channel;  // the one that must stand out: 0 red, 1 green, 2 blue
    };
    for (const Case& c : {Case{"Red", 0}, Case{"Green", 1}, Case{"Blue", 2}}) {
        SCOPED_TRACE(c.object);
        const glm::vec3 at = rt.find(c.object)->transform().position();
        const glm::vec3 screen = camera->worldToScreenPoint(at);
        const int x = int(screen.x / rt.screenSize().x * float(size.x));
        const int y = size.y - 1 - int(screen.y / rt.screenSize().y * float(size.y));
        ASSERT_TRUE(x >= 0 && x < size.x && y >= 0 && y < size.y) << x << ", " << y;
        const Rgb p = pixel(image.value(), x, y);
        const int v[3] = {p.r, p.g, p.b};
        for (int other = 0; other < 3; ++other) {
            if (other == c.channel) continue;
            EXPECT_GT(v[c.channel], v[other] + 50) << p.r << " " << p.g << " " << p.b;
        }
    }
    // The backdrop is grey, neither of the three.
    const Rgb corner = pixel(image.value(), 2, size.y / 2);
    EXPECT_LT(std::abs(corner.r - corner.g), 25);
    EXPECT_LT(std::abs(corner.g - corner.b), 25);
}

TEST_F(ShotTest, fillBarShowsItsFill) {
    struct Case {
        const char* method;
        float fill;
    };
    // Horizontal fills grow from the left; the check runs along the bar's middle row.
    for (const Case& c : {Case{"horizontal", 0.25f}, Case{"horizontal", 0.7f}}) {
        SCOPED_TRACE(c.fill);
        scene("bar", "",
              R"(, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                   {"name": "Back", "components": [
                     {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                      "anchoredPosition": [140, 900], "sizeDelta": [800, 120]},
                     {"type": "Image", "color": "#ffffff"}]},
                   {"name": "Fill", "components": [
                     {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                      "anchoredPosition": [140, 900], "sizeDelta": [800, 120]},
                     {"type": "Image", "color": "#ff2080", "imageType": "filled",
                      "fillMethod": ")" +
                  std::string(c.method) + R"(", "fillAmount": )" + std::to_string(c.fill) +
                  "}]}]}");
        GameHost host(types_, dir_);
        eng::Runtime& rt = host.runtime();
        ASSERT_TRUE(rt.loadSceneNow("bar"));
        rt.step(1.0f / 60.0f);
        const glm::ivec2 size{540, 960};
        auto image = shots_->draw(rt, size);
        ASSERT_TRUE(image) << image.error();
        const int row = size.y - 1 - (900 + 60) / 2;
        // Virtual x of a fraction of the bar, in image pixels (the image is half the screen).
        auto at = [&](float f) { return pixel(image.value(), int((140 + 800 * f) / 2), row); };
        for (float f = 0.05f; f < 1.0f; f += 0.1f) {
            if (std::abs(f - c.fill) < 0.04f) continue;  // the edge itself
            const Rgb p = at(f);
            if (f < c.fill) {
                EXPECT_GT(p.r, 200) << f;
                EXPECT_LT(p.g, 80) << f;
            } else {
                EXPECT_GT(p.g, 200) << f;  // the white back shows
            }
        }
    }
}

/// The image pixel where a world point lands, through the runtime's main camera.
glm::ivec2 imagePixel(const eng::Runtime& rt, const glm::vec3& world, glm::ivec2 size) {
    const eng::Camera* camera = eng::Camera::main(rt);
    if (!camera) return {-1, -1};
    const glm::vec3 screen = camera->worldToScreenPoint(world);
    return {int(screen.x / rt.screenSize().x * float(size.x)),
            size.y - 1 - int(screen.y / rt.screenSize().y * float(size.y))};
}

TEST_F(ShotTest, aLayerShowsOverItsBaseAndFadesWithItsAlpha) {
    struct Case {
        const char* paint;  ///< the layer's colour; its alpha says how much of it covers
        bool redShows, blueShows;
    };
    for (const Case& c : {Case{"#2040e0", false, true}, Case{"#2040e080", true, true},
                          Case{"#2040e000", true, false}}) {
        SCOPED_TRACE(c.paint);
        scene("layer",
              R"("base": {"type": "Material", "color": "#e02020", "shader": "unlit"},
                 "paint": {"type": "Material", "color": ")" +
                  std::string(c.paint) + R"(", "shader": "unlit"},
                 "box": {"type": "Mesh", "shape": "box", "size": [2, 2, 2], "rounding": 0})",
              R"(, {"name": "Cake", "position": [0, 0, 8], "components": [
                     {"type": "MeshFilter", "mesh": "box"},
                     {"type": "MeshRenderer", "sharedMaterials": ["base", "paint"]}]})");
        GameHost host(types_, dir_);
        eng::Runtime& rt = host.runtime();
        ASSERT_TRUE(rt.loadSceneNow("layer"));
        rt.step(1.0f / 60.0f);
        const glm::ivec2 size{270, 480};
        auto image = shots_->draw(rt, size);
        ASSERT_TRUE(image) << image.error();
        const glm::ivec2 at = imagePixel(rt, {0, 0, 7}, size);  // the face toward the camera
        const Rgb p = pixel(image.value(), at.x, at.y);
        EXPECT_EQ(p.r > 90, c.redShows) << p.r << " " << p.g << " " << p.b;
        EXPECT_EQ(p.b > 90, c.blueShows) << p.r << " " << p.g << " " << p.b;
    }
}

TEST_F(ShotTest, newTrianglesOverTheSameVerticesAreWhatIsDrawn) {
    // The vertex list stays as it is; only the triangles move from the left half to the right.
    scene("quad", R"("ink": {"type": "Material", "color": "#20c040", "shader": "unlit"})",
          R"(, {"name": "Sheet", "position": [0, 0, 8], "components": [
                 {"type": "MeshFilter"}, {"type": "MeshRenderer", "sharedMaterials": ["ink"]}]})");
    GameHost host(types_, dir_);
    eng::Runtime& rt = host.runtime();
    ASSERT_TRUE(rt.loadSceneNow("quad"));
    auto mesh = std::make_shared<eng::Mesh>();
    // Bottom-left, top-left, top-middle, bottom-middle, top-right, bottom-right, facing -Z.
    mesh->setVertices({{-2, -1, 0}, {-2, 1, 0}, {0, 1, 0}, {0, -1, 0}, {2, 1, 0}, {2, -1, 0}});
    ASSERT_TRUE(mesh->setTriangles({0, 1, 2, 0, 2, 3}));
    rt.find("Sheet")->getComponent<eng::MeshFilter>()->sharedMesh = mesh;
    rt.step(1.0f / 60.0f);

    const glm::ivec2 size{270, 480};
    const glm::ivec2 left = imagePixel(rt, {-1, 0, 8}, size),
                     right = imagePixel(rt, {1, 0, 8}, size);
    auto green = [](const Rgb& p) { return p.g > p.r + 60 && p.g > p.b + 60; };
    auto first = shots_->draw(rt, size);
    ASSERT_TRUE(first) << first.error();
    EXPECT_TRUE(green(pixel(first.value(), left.x, left.y)));
    EXPECT_FALSE(green(pixel(first.value(), right.x, right.y)));

    ASSERT_TRUE(mesh->setTriangles({3, 2, 4, 3, 4, 5}));
    rt.step(1.0f / 60.0f);
    auto second = shots_->draw(rt, size);
    ASSERT_TRUE(second) << second.error();
    EXPECT_FALSE(green(pixel(second.value(), left.x, left.y))) << "the old triangles are gone";
    EXPECT_TRUE(green(pixel(second.value(), right.x, right.y)));
}

/// Pixels where some channel of `a` and `b` (of one size) differs by more than `by`.
int differing(const Image& a, const Image& b, int by) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = pixel(a, x, y), q = pixel(b, x, y);
            if (std::abs(p.r - q.r) > by || std::abs(p.g - q.g) > by || std::abs(p.b - q.b) > by) {
                ++n;
            }
        }
    }
    return n;
}

/// `count` objects in a grid at depth `z`, `spacing` apart; `each(i)` gives object i's entry
/// after its name and position.
std::string grid(int count, int columns, float spacing, float z,
                 const std::function<std::string(int)>& each) {
    std::string out;
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const float x = (float(i % columns) - float(columns - 1) / 2) * spacing;
        const float y = (float(i / columns) - float(rows - 1) / 2) * spacing;
        out += R"(, {"name": "P)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) +
               ", " + std::to_string(y) + ", " + std::to_string(z) + "], " + each(i) + "}";
    }
    return out;
}

TEST_F(ShotTest, piecesOfOneMeshAndMaterialAreOneDrawAndLookAsDrawnOneByOne) {
    // Two meshes, two materials, a tumble per piece and every fifth mirrored: a wrong matrix,
    // normal matrix, winding or batch offset puts a piece in the wrong place or shade.
    const int pieces = 36;
    scene("pieces",
          R"("red": {"type": "Material", "color": "#e02020", "shader": "plain"},
             "green": {"type": "Material", "color": "#20c040", "shader": "slime"},
             "bead": {"type": "Mesh", "shape": "sphere", "radius": 0.2, "segments": 16, "rings": 8},
             "cube": {"type": "Mesh", "shape": "box", "size": [0.3, 0.3, 0.3]})",
          grid(pieces, 6, 0.45f, 8, [](int i) {
              const std::string mesh = i % 2 ? "bead" : "cube";
              const std::string material = i % 3 ? "red" : "green";
              const std::string scale = i % 5 == 0 ? "[-1, 1.3, 1]" : "[1, 1, 1]";
              return R"("rotation": [)" + std::to_string(i * 37 % 180) + ", " +
                     std::to_string(i * 53 % 360) + R"(, 0], "scale": )" + scale +
                     R"(, "components": [{"type": "MeshFilter", "mesh": ")" + mesh +
                     R"("}, {"type": "MeshRenderer", "sharedMaterials": [")" + material + R"("]}])";
          }));
    GameHost host(types_, dir_);
    eng::Runtime& rt = host.runtime();
    ASSERT_TRUE(rt.loadSceneNow("pieces"));
    rt.step(1.0f / 60.0f);
    const glm::ivec2 size{270, 480};
    auto batched = shots_->draw(rt, size);
    ASSERT_TRUE(batched) << batched.error();
    // Mesh x material x mirrored: 2 x 2 x 2 kinds, every one of them present.
    EXPECT_EQ(shots_->lastFrame().draws, 8);
    EXPECT_EQ(shots_->lastFrame().instances, pieces);

    // A material of its own puts each piece in a batch of its own.
    for (int i = 0; i < pieces; ++i) {
        std::string name = "P";  // appended: GCC 12 at -O3 misreads "P" + ... as an overlap
        name += std::to_string(i);
        rt.find(name)->getComponent<eng::MeshRenderer>()->material();
    }
    rt.step(1.0f / 60.0f);
    auto alone = shots_->draw(rt, size);
    ASSERT_TRUE(alone) << alone.error();
    EXPECT_EQ(shots_->lastFrame().draws, pieces);
    EXPECT_EQ(differing(batched.value(), alone.value(), 12), 0);
    // The comparison sees the pieces: they are not all off screen or behind the camera.
    const glm::ivec2 centre = imagePixel(rt, rt.find("P0")->transform().position(), size);
    const Rgb p = pixel(alone.value(), centre.x, centre.y);
    EXPECT_GT(p.g, p.r + 50) << p.r << " " << p.g << " " << p.b;
}

TEST_F(ShotTest, smallFarObjectsAreSimplifiedWithoutShowingIt) {
    // Round beads of 1,000 triangles a few pixels across, and one with a glaze layer, which must
    // meet its base's depth exactly and so is drawn as it is.
    const int beads = 30;
    scene("beads",
          R"("pink": {"type": "Material", "color": "#ff6fb0", "glossiness": 0.8, "shader": "slime"},
             "glaze": {"type": "Material", "color": "#ffffff60", "shader": "slime"},
             "bead": {"type": "Mesh", "shape": "sphere", "radius": 0.25})",
          grid(beads + 1, 6, 0.6f, 12, [beads](int i) {
              const std::string materials = i == beads ? R"("pink", "glaze")" : R"("pink")";
              return R"("components": [{"type": "MeshFilter", "mesh": "bead"},
                       {"type": "MeshRenderer", "sharedMaterials": [)" +
                     materials + "]}]";
          }));
    GameHost host(types_, dir_);
    eng::Runtime& rt = host.runtime();
    ASSERT_TRUE(rt.loadSceneNow("beads"));
    rt.step(1.0f / 60.0f);
    const glm::ivec2 size{270, 480};
    shots_->renderer().setSimplification(false);
    auto exact = shots_->draw(rt, size);
    ASSERT_TRUE(exact) << exact.error();
    EXPECT_EQ(shots_->lastFrame().simplified, 0);
    const std::int64_t allTriangles = shots_->lastFrame().triangles;

    shots_->renderer().setSimplification(true);
    auto simplified = shots_->draw(rt, size);
    ASSERT_TRUE(simplified) << simplified.error();
    EXPECT_EQ(shots_->lastFrame().simplified, beads);
    EXPECT_LT(shots_->lastFrame().triangles * 2, allTriangles);
    // Within half a pixel the beads look the same: edge pixels and highlights move a little
    // (a bead covers about 600 pixels). Levels chosen at 2 pixels change some 1,000 pixels by
    // more than 60 and 4,000 by more than 16.
    EXPECT_LE(differing(exact.value(), simplified.value(), 60), beads * 2);
    EXPECT_LE(differing(exact.value(), simplified.value(), 16), beads * 40);
    // The beads are there to compare: pink at a bead's centre.
    const glm::ivec2 centre = imagePixel(rt, rt.find("P0")->transform().position(), size);
    const Rgb p = pixel(simplified.value(), centre.x, centre.y);
    EXPECT_GT(p.r, p.g + 60) << p.r << " " << p.g << " " << p.b;
}

TEST_F(ShotTest, skinnedMeshIsUploadedOnlyWhenItsWeightsChange) {
    scene("blob",
          R"("pink": {"type": "Material", "color": "#ff6fb0", "shader": "slime"},
             "blob": {"type": "Mesh", "shape": "sphere", "radius": 1,
                      "blendShapes": [{"kind": "squash"}]})",
          R"(, {"name": "Blob", "position": [0, 0, 6], "components": [
                 {"type": "SkinnedMeshRenderer", "sharedMesh": "blob", "sharedMaterials": ["pink"],
                  "blendShapeWeights": [50]}]})");
    GameHost host(types_, dir_);
    eng::Runtime& rt = host.runtime();
    ASSERT_TRUE(rt.loadSceneNow("blob"));
    auto* blob = rt.find("Blob")->getComponent<eng::SkinnedMeshRenderer>();
    struct Case {
        const char* what;
        float weight;
        int vertexUploads, indexUploads;
    };
    for (const Case& c : {Case{"first frame: the bake goes up whole", 50, 1, 1},
                          Case{"weights at rest: nothing", 50, 0, 0},
                          Case{"a new weight: the vertices only", 80, 1, 0},
                          Case{"the same weight set again: nothing", 80, 0, 0}}) {
        SCOPED_TRACE(c.what);
        blob->setBlendShapeWeight(0, c.weight);
        rt.step(1.0f / 60.0f);
        auto image = shots_->draw(rt, {270, 480});
        ASSERT_TRUE(image) << image.error();
        EXPECT_EQ(shots_->lastFrame().vertexUploads, c.vertexUploads);
        EXPECT_EQ(shots_->lastFrame().indexUploads, c.indexUploads);
    }
}

TEST(SampleChoiceTest, softwareRenderersDrawWithoutMultisamplingUnlessAsked) {
    struct Case {
        const char* renderer;
        int requested, samples;
    };
    for (const Case& c :
         {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", kAutoSamples, 0},
          Case{"softpipe", kAutoSamples, 0}, Case{"Software Rasterizer", kAutoSamples, 0},
          Case{"llvmpipe (LLVM 15.0.6, 256 bits)", 4, 4},
          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kAutoSamples, 4},
          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 0, 0},
          Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", 8, 8}}) {
        SCOPED_TRACE(std::string(c.renderer) + " asked for " + std::to_string(c.requested));
        EXPECT_EQ(chooseSamples(c.requested, c.renderer), c.samples);
    }
}

TEST_F(ShotTest, shotStepWritesThePictureOfTheScriptsScreen) {
    scene("empty", "", "");
    const fs::path out = dir_ / "step.png";
    RunOptions options;
    options.assetsDir = dir_;
    options.shooter = lazyShooter();
    ScriptRunner runner(types_, options);
    auto script = parseScript("shot.json", R"({"start": "empty", "screen": [270, 480],
        "steps": [{"frames": 2}, {"shot": ")" + out.string() +
                                               R"("}]})");
    ASSERT_TRUE(script) << script.error();
    const RunReport report = runner.run(script.value());
    ASSERT_EQ(report.exitCode, kExitPassed) << report.message;
    auto image = readPng(out);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image.value().width, 270);
    EXPECT_EQ(image.value().height, 480);
    // The backdrop is drawn: not the black of an empty framebuffer.
    const Rgb middle = pixel(image.value(), 135, 240);
    EXPECT_GT(middle.r + middle.g + middle.b, 200);
}

TEST(ShotStepTest, failsClearlyWithoutARenderer) {
    eng::TypeRegistry types;
    registerAll(types);
    RunOptions options;
    options.assetsDir = fs::path(SLIME_SOURCE_DIR) / "assets";
    ScriptRunner runner(types, options);
    auto script = parseScript("shot.json", R"({"start": "example", "steps": [{"shot": "a.png"}]})");
    ASSERT_TRUE(script) << script.error();
    const RunReport report = runner.run(script.value());
    EXPECT_EQ(report.exitCode, kExitStepFailed);
    EXPECT_NE(report.message.find("step 1 (\"shot\")"), std::string::npos) << report.message;
    EXPECT_NE(report.message.find("no renderer"), std::string::npos) << report.message;
    EXPECT_FALSE(fs::exists("a.png"));

    auto wrong = parseScript("shot.json", R"({"start": "example", "steps": [{"shot": "a.jpg"}]})");
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().find(".png"), std::string::npos) << wrong.error();
}

}  // namespace
}  // namespace player::platform
