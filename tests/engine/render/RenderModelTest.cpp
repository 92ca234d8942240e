// The render model: shared materials and instances, blend shapes, the camera's screen maths,
// the main camera, procedural meshes and textures, particles, and broken descriptions.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace {

// Drives the render components through a real runtime and calls the description parsers directly,
// comparing what comes back with numbers worked out by hand. Meshes and textures are built from
// JSON text, components are added to objects of the fixture's runtime, and time moves only where a
// test steps that runtime by kFrame. Mistakes made on components are expected as error lines in
// the log, while a parser returns its error in the result, so the two are checked differently.
constexpr float kFrame = 1.0f / 60.0f;

class RenderModel : public ::testing::Test {
  protected:
    // The body runs after the members below are built, so the registry is filled when the runtime
    // already refers to it, but before a test body creates its first object.
    RenderModel() { eng::registerRender(types); }
    // Declared first because the runtime is constructed from it and the recorder from the
    // runtime's log; destruction runs the other way, so the registry goes last.
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    eng::LogRecorder logs{runtime.log()};
    // Counts from the start of the test, not since the last call. A test that expects 1 therefore
    // also shows that its earlier steps logged no error.
    int errorCount() const {
        int n = 0;
        for (const auto& l : logs.lines()) n += l.level == eng::LogLevel::Error;
        return n;
    }
};

// A failed description is recorded without ending the test, and null comes back. Callers must
// ASSERT on the pointer before they use it.
std::shared_ptr<eng::Mesh> meshOf(const char* text) {
    auto made = eng::meshFromDescription(nlohmann::json::parse(text), "test");
    EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error());
    return made.ok() ? made.value() : nullptr;
}

TEST_F(RenderModel, OwnMaterialIsACopyMadeOnceAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<eng::Material>();
    shared->name = "pink";
    shared->setColor({1.0f, 0.5f, 0.8f, 1.0f});
    auto& a = runtime.createObject("a").addComponent<eng::MeshRenderer>();
    auto& b = runtime.createObject("b").addComponent<eng::MeshRenderer>();
    // Both renderers hold the same pointer, so a write to the shared material through one would
    // show up in the other.
    a.sharedMaterials = {shared};
    b.sharedMaterials = {shared};

    auto own = a.material();
    ASSERT_NE(own, nullptr);
    // Pointers are compared, not contents: a fresh copy has the same colour as its source, and
    // only the address tells them apart.
    EXPECT_NE(own, shared);
    own->setColor({0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(a.material(), own) << "a second call must not make another copy";
    EXPECT_EQ(a.sharedMaterial(), own) << "the renderer draws its own copy";
    EXPECT_EQ(shared->color(), (eng::Color{1.0f, 0.5f, 0.8f, 1.0f}));
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_EQ(b.sharedMaterial()->color(), shared->color());

    // A new shared material in the slot gets a copy of its own on the next ask.
    auto other = std::make_shared<eng::Material>();
    // The slot held the renderer's own copy until here. Returning that cached copy for the new
    // material would be the error, hence the comparison with both pointers below.
    a.setSharedMaterial(other);
    auto second = a.material();
    EXPECT_NE(second, other);
    EXPECT_NE(second, own);

    // With no material in the slot there is nothing to copy: the call gives null and logs one
    // error.
    auto& empty = runtime.createObject("empty").addComponent<eng::MeshRenderer>();
    EXPECT_EQ(empty.material(), nullptr);
    EXPECT_EQ(errorCount(), 1);
}

TEST_F(RenderModel, EveryMaterialSlotGetsItsOwnCopyOnce) {
    auto m0 = std::make_shared<eng::Material>(), m1 = std::make_shared<eng::Material>();
    auto& r = runtime.createObject("r").addComponent<eng::MeshRenderer>();
    r.sharedMaterials = {m0, m1};
    const auto first = r.materials();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], m0);
    EXPECT_NE(first[1], m1);
    // The vectors compare pointer by pointer, so a second call that copied again would differ. The
    // single-material call below must share slot 0's copy rather than make its own.
    EXPECT_EQ(r.materials(), first);
    EXPECT_EQ(r.material(), first[0]);
}

TEST_F(RenderModel, BlendWeightIsNotClampedAndBakesThatMuchOfTheDelta) {
    auto mesh = meshOf(R"({"type": "Mesh", "shape": "sphere", "segments": 12, "rings": 8,
                           "blendShapes": [{"name": "roll", "kind": "squash", "amount": 0.5}]})");
    ASSERT_NE(mesh, nullptr);
    auto& skin = runtime.createObject("slime").addComponent<eng::SkinnedMeshRenderer>();
    skin.sharedMesh = mesh;
    // Weights are on a scale where 100 applies the delta once, so 120 must bake as 1.2 times the
    // delta.
    skin.setBlendShapeWeight(0, 120.0f);
    EXPECT_FLOAT_EQ(skin.getBlendShapeWeight(0), 120.0f);

    eng::Mesh baked;
    skin.bakeMesh(baked);
    ASSERT_EQ(baked.vertexCount(), mesh->vertexCount());
    const auto& delta = mesh->blendShape(0).deltaVertices;
    // Keeps the longest delta seen. If the deltas were all zero, the comparison in the loop would
    // pass without proving anything.
    float moved = 0.0f;
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        // The expected vertex is worked out apart from the bake: a delta of -0.2 on an axis must
        // move the vertex by -0.24.
        const glm::vec3 want = mesh->vertices()[i] + 1.2f * delta[i];
        EXPECT_NEAR(glm::length(baked.vertices()[i] - want), 0.0f, 1e-5f) << "vertex " << i;
        moved = std::max(moved, glm::length(delta[i]));
    }
    EXPECT_GT(moved, 0.1f) << "the squash must move something";
    EXPECT_EQ(baked.triangles(), mesh->triangles());

    skin.setBlendShapeWeight(1, 50.0f);  // the mesh has one shape
    // Counted before the read of index 1, so the one error belongs to the write. The read of a
    // shape that isn't there gives 0.
    EXPECT_EQ(errorCount(), 1);
    EXPECT_FLOAT_EQ(skin.getBlendShapeWeight(1), 0.0f);
}

// One camera pose to try: euler angles and field of view in degrees, screen as width and height in
// pixels.
struct CameraCase {
    const char* name;
    glm::vec3 position, euler;
    glm::vec2 screen;
    float fov;
};

// Projects a world point to a pixel and a depth, then goes back in two ways: by a ray through the
// pixel, and by the pixel with its depth.
TEST_F(RenderModel, ScreenPointOfAWorldPointCastsBackThroughIt) {
    const CameraCase cases[] = {
        {"portrait, straight", {0, 0, -10}, {0, 0, 0}, {1080, 1920}, 60},
        {"looking down at the table", {0, 8, -6}, {50, 0, 0}, {1080, 1920}, 40},
        {"turned and rolled", {3, 2, 1}, {30, 250, 15}, {1920, 1080}, 75},
    };
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, -0.5f, 2.0f}, {-2.0f, 1.0f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Screen points are in pixels of this size, so it must be set before the camera is asked
        // anything. For 1080 by 1920 the centre is (540, 960).
        runtime.setScreenSize(c.screen);
        auto& object = runtime.createObject(c.name);
        object.transform().setPosition(c.position);
        object.transform().setEulerAngles(c.euler);
        auto& cam = object.addComponent<eng::Camera>();
        cam.fieldOfView = c.fov;

        const eng::Ray centre = cam.screenPointToRay(c.screen * 0.5f);
        // The middle pixel looks straight along the object's forward axis whatever the field of
        // view. Two unit vectors have a dot product of 1 only when they point the same way.
        EXPECT_NEAR(glm::dot(centre.direction, object.transform().forward()), 1.0f, 1e-5f);
        for (const glm::vec3& p : points) {
            const glm::vec3 s = cam.worldToScreenPoint(p);
            ASSERT_GT(s.z, 0.0f) << "the test points are in front of every camera";
            const eng::Ray ray = cam.screenPointToRay({s.x, s.y});
            // Distance along the ray to the spot nearest the point, which relies on a direction of
            // unit length. What is left between that spot and the point is how far the ray misses.
            const float along = glm::dot(p - ray.origin, ray.direction);
            EXPECT_GT(along, 0.0f);
            EXPECT_NEAR(glm::length(ray.at(along) - p), 0.0f, 1e-3f);
            // The z of a screen point is depth along forward, not distance. From (0, 0, -10)
            // looking along +Z, the point (1.5, -0.5, 2) has depth 12 but lies about 12.1 away.
            EXPECT_NEAR(glm::dot(p - object.transform().position(), object.transform().forward()),
                        s.z, 1e-3f);
            const glm::vec3 back = cam.screenToWorldPoint(s);
            EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
        }
    }
}

TEST_F(RenderModel, RightAndUpOfTheCameraLandRightAndUpOnScreen) {
    auto& cam = runtime.createObject("cam").addComponent<eng::Camera>();
    // The camera stands unturned at the origin, so both points are 5 units ahead. The test sets no
    // screen size; 540 and 960 are the middle of a 1080 by 1920 one, with y growing upward.
    const glm::vec3 right = cam.worldToScreenPoint({1, 0, 5}),
                    up = cam.worldToScreenPoint({0, 1, 5});
    EXPECT_GT(right.x, 540.0f);
    EXPECT_NEAR(right.y, 960.0f, 1e-3f);
    EXPECT_GT(up.y, 960.0f);
    EXPECT_NEAR(up.x, 540.0f, 1e-3f);
}

TEST_F(RenderModel, MainCameraIsTheFirstEnabledOneOnAnActiveTaggedObject) {
    EXPECT_EQ(eng::Camera::main(runtime), nullptr);
    // The three objects made before the valid ones each miss one condition: the tag, an enabled
    // camera, an active object. A search that skipped one of the checks would return the wrong
    // camera.
    runtime.createObject("untagged").addComponent<eng::Camera>();
    auto& disabled = runtime.createObject("disabled");
    disabled.setTag("MainCamera");
    disabled.addComponent<eng::Camera>().setEnabled(false);
    auto& inactive = runtime.createObject("inactive");
    inactive.setTag("MainCamera");
    inactive.addComponent<eng::Camera>();
    inactive.setActive(false);
    auto& first = runtime.createObject("first");
    first.setTag("MainCamera");
    auto& firstCam = first.addComponent<eng::Camera>();
    auto& second = runtime.createObject("second");
    second.setTag("MainCamera");
    auto& secondCam = second.addComponent<eng::Camera>();

    EXPECT_EQ(eng::Camera::main(runtime), &firstCam);
    firstCam.setEnabled(false);
    EXPECT_EQ(eng::Camera::main(runtime), &secondCam);
    // This object was made before the second one, so its camera takes over as soon as it is
    // active: the order of creation decides, not the order of activation.
    inactive.setActive(true);
    EXPECT_EQ(eng::Camera::main(runtime), inactive.getComponent<eng::Camera>());
}

TEST_F(RenderModel, ProceduralShapesFaceOutwardAndFitTheirSize) {
    struct Case {
        const char* desc;
        glm::vec3 size;
    };
    // Sizes are full extents. The torus radius runs to the middle of the tube, so it is 2 * (0.5 +
    // 0.1) = 1.2 across and 0.2 high. A capsule's height includes its caps, and a plane lies flat
    // in X and Z.
    const Case cases[] = {
        {R"({"type": "Mesh", "shape": "box", "size": [2, 1, 0.5]})", {2, 1, 0.5f}},
        {R"({"type": "Mesh", "shape": "sphere", "radius": 0.5})", {1, 1, 1}},
        {R"({"type": "Mesh", "shape": "cylinder", "radius": 0.5, "height": 2})", {1, 2, 1}},
        {R"({"type": "Mesh", "shape": "capsule", "radius": 0.25, "height": 1.5})",
         {0.5f, 1.5f, 0.5f}},
        {R"({"type": "Mesh", "shape": "cone", "radius": 0.5, "height": 1})", {1, 1, 1}},
        {R"({"type": "Mesh", "shape": "torus", "radius": 0.5, "tubeRadius": 0.1})",
         {1.2f, 0.2f, 1.2f}},
        {R"({"type": "Mesh", "shape": "plane", "size": [3, 2]})", {3, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        auto mesh = meshOf(c.desc);
        ASSERT_NE(mesh, nullptr);
        // Three indices make a triangle, so this asks for more than 100 triangles, of the flat
        // shapes too.
        ASSERT_GT(mesh->triangles().size(), 3u * 100) << "slime needs round, fine shapes";
        // Asserted rather than expected because the loops below index the normals with vertex
        // numbers.
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
        ASSERT_EQ(mesh->uvs().size(), mesh->vertices().size());
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(mesh->bounds().size()[k], c.size[k], 0.02f);
        // Every triangle winds so that its face looks the way its vertices' normals do.
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->triangles();
        int wrong = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // The cross product of two edges points to the side the winding faces, and its length
            // is twice the triangle's area.
            const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // A triangle collapsed to a line or a point faces nowhere; its dot product would be
            // about 0 and count as wrong.
            if (glm::length(face) < 1e-9f) continue;
            if (glm::dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        // Recomputed normals agree with the built ones away from seams.
        eng::Mesh copy;
        // Only positions and triangles are handed over, so the normals compared below can come
        // from nowhere but the recalculation.
        copy.setVertices(v);
        ASSERT_TRUE(copy.setTriangles(t));
        copy.recalculateNormals();
        int agree = 0;
        for (std::size_t i = 0; i < v.size(); ++i)
            agree += glm::dot(copy.normals()[i], n[i]) > 0.7f;
        // A dot product above 0.7 means within about 45 degrees. Up to a tenth of the vertices may
        // differ: of 1000, at least 901 must agree.
        EXPECT_GT(agree, static_cast<int>(v.size() * 9 / 10));
    }
}

TEST_F(RenderModel, EachBlendShapeKindDeformsTheWayItsNameSays) {
    struct Case {
        const char* kind;
        std::function<void(const eng::Bounds& before, const eng::Bounds& after)> check;
    };
    // The checks take the bounds before and after at full weight, named b and a in that order.
    // They compare the two rather than fixed coordinates, so they do not depend on the default
    // amounts.
    const Case cases[] = {
        {"squash",
         [](auto& b, auto& a) {
             EXPECT_LT(a.max().y, b.max().y - 0.1f);
             EXPECT_GT(a.size().x, b.size().x + 0.1f);
             EXPECT_NEAR(a.min().y, b.min().y, 1e-4f);
         }},
        {"stretch",
         [](auto& b, auto& a) {
             EXPECT_GT(a.max().y, b.max().y + 0.1f);
             EXPECT_LT(a.size().x, b.size().x - 0.05f);
         }},
        {"bulge",
         [](auto& b, auto& a) {
             EXPECT_GT(a.size().x, b.size().x + 0.1f);
             EXPECT_NEAR(a.size().y, b.size().y, 1e-4f);
         }},
        {"twist", [](auto& b, auto& a) { EXPECT_NEAR(a.size().y, b.size().y, 1e-4f); }},
        {"melt",
         [](auto& b, auto& a) {
             EXPECT_LT(a.max().y, b.max().y - 0.1f);
             EXPECT_GT(a.size().x, b.size().x + 0.05f);
         }},
        {"pour", [](auto& b, auto& a) { EXPECT_LT(a.min().y, b.min().y - 0.1f); }},
        {"flatten",
         [](auto& b, auto& a) {
             EXPECT_LT(a.max().y, b.max().y - 0.1f);
             EXPECT_NEAR(a.size().x, b.size().x, 1e-3f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Neither name nor amount is given, so both defaults are in play. The joined string is a
        // temporary that lives until meshOf returns, which is enough as the text is parsed inside.
        auto mesh = meshOf(
            (std::string(
                 R"({"type": "Mesh", "shape": "box", "size": [1, 1, 1], "blendShapes": [{"kind": ")") +
             c.kind + "\"}]}")
                .c_str());
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->blendShapeIndex(c.kind), 0) << "the name defaults to the kind";
        eng::Mesh after;
        // One weight for the mesh's one shape; 100 adds its delta exactly once.
        const float full[] = {100.0f};
        // Only vertices are set, so the bounds read on the next line must follow from them.
        after.setVertices(mesh->bakeVertices(full));
        c.check(mesh->bounds(), after.bounds());
        EXPECT_EQ(mesh->blendShape(0).deltaNormals.size(), mesh->vertices().size());
    }
    // Twist turns the top about +Y: a corner on +Z at the top goes toward +X.
    auto twisted = meshOf(R"({"type": "Mesh", "shape": "plane", "size": [1, 1],
                              "blendShapes": [{"kind": "twist", "amount": 90}]})");
    ASSERT_NE(twisted, nullptr);  // a plane has no height: a twist leaves it alone
    // A NaN from dividing by the plane's zero height would fail here as well, since EXPECT_NEAR
    // does not accept one.
    EXPECT_NEAR(glm::length(twisted->blendShape(0).deltaVertices[0]), 0.0f, 1e-5f);
}

TEST_F(RenderModel, TexturesArePaintedFromTheirKinds) {
    // On failure a default texture stands in for null, so the lines that follow have an object to
    // call. The last argument is false for a texture and true for a sprite.
    auto make = [](const char* text) {
        auto t = eng::textureFromDescription(nlohmann::json::parse(text), "test", false);
        EXPECT_TRUE(t.ok()) << (t.ok() ? "" : t.error());
        return t.ok() ? t.value() : std::make_shared<eng::Texture>();
    };
    auto circle = make(
        R"({"type": "Texture", "kind": "circle", "width": 32, "height": 32, "color": "#ff0000"})");
    EXPECT_EQ(circle->pixels().size(), 32u * 32u * 4u);
    EXPECT_FLOAT_EQ(circle->pixel(16, 16).a, 1.0f);
    EXPECT_FLOAT_EQ(circle->pixel(16, 16).r, 1.0f);
    // The corner is about 22 pixels from the middle, beyond any circle that fits in 32 by 32.
    EXPECT_FLOAT_EQ(circle->pixel(0, 0).a, 0.0f);
    auto gradient = make(
        R"({"type": "Texture", "kind": "gradient", "height": 16, "color": [1, 1, 1], "color2": [0, 0, 0]})");
    EXPECT_GT(gradient->pixel(0, 0).r, 0.9f);  // rows from the bottom: "color" is at the bottom
    EXPECT_LT(gradient->pixel(0, 15).r, 0.1f);
    auto rounded = make(
        R"({"type": "Texture", "kind": "rounded-rect", "width": 40, "height": 20, "radius": 8})");
    EXPECT_FLOAT_EQ(rounded->pixel(20, 10).a, 1.0f);
    // The corner arc is centred at (8, 8); the centre of pixel (0, 0) is about 10.6 away from it,
    // outside the radius of 8. Pixel (20, 0) lies on the straight edge between two arcs and stays
    // solid.
    EXPECT_LT(rounded->pixel(0, 0).a, 0.1f);
    EXPECT_FLOAT_EQ(rounded->pixel(20, 0).a, 1.0f);
    auto dots = make(R"({"type": "Texture", "kind": "dots", "spacing": 16, "dotRadius": 4})");
    // A cell of 16 has its dot in the middle, at (8, 8); the cell's corner is about 11 pixels
    // away, well past the radius of 4.
    EXPECT_FLOAT_EQ(dots->pixel(8, 8).a, 1.0f);
    EXPECT_FLOAT_EQ(dots->pixel(0, 0).a, 0.0f);
    auto stripes = make(
        R"({"type": "Texture", "kind": "stripes", "angle": 0, "stripeWidth": 4, "color": "#000000", "color2": "#ffffff"})");
    // At angle 0 the colour changes along x: columns 0 to 3 take the first colour and 4 to 7 the
    // second, so x = 1 and x = 5 differ in the same row.
    EXPECT_LT(stripes->pixel(1, 5).r, 0.1f);
    EXPECT_GT(stripes->pixel(5, 5).r, 0.9f);
}

TEST_F(RenderModel, TiersPictureStacksConeTiersAndToppingUpTheMiddle) {
    // Walking up the middle column, every colour that is plainly one of the picture's must come
    // in this order, each once: a tier out of place, a cone drawn over the cream or a missing
    // cherry all break the sequence. Edge and rim pixels, which match none, are passed over.
    struct Named {
        const char* name;
        eng::Color color;
    };
    // Listed from the bottom row up. The background stands at both ends because the column starts
    // below the cone and ends above the topping.
    const Named expected[] = {
        {"background", {0.2f, 0.6f, 0.9f, 1}}, {"cone", {0.85f, 0.6f, 0.3f, 1}},
        {"tier 0", {1, 1, 0.5f, 1}},           {"tier 1", {0.6f, 0.6f, 1, 1}},
        {"tier 2", {1, 0.5f, 0.7f, 1}},        {"topping", {0.8f, 0.1f, 0.2f, 1}},
        {"background", {0.2f, 0.6f, 0.9f, 1}},
    };
    for (const auto& [w, h] : {std::pair{120, 200}, std::pair{64, 64}, std::pair{300, 240}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto made = eng::textureFromDescription(
            nlohmann::json::parse(R"({"type": "Sprite", "kind": "tiers", "width": )" +
                                  std::to_string(w) + R"(, "height": )" + std::to_string(h) +
                                  R"(, "background": [0.2, 0.6, 0.9], "coneColor": [0.85, 0.6, 0.3],
                   "colors": [[1, 1, 0.5], [0.6, 0.6, 1], [1, 0.5, 0.7]],
                   "topping": [0.8, 0.1, 0.2]})"),
            "test", true);
        ASSERT_TRUE(made.ok()) << made.error();
        std::vector<std::string> seen;
        for (int y = 0; y < h; ++y) {
            const eng::Color c = made.value()->pixel(w / 2, y);
            for (const auto& e : expected) {
                // The waffle's lattice darkens the cone a little; flat colours are exact.
                const float tolerance = std::string(e.name) == "cone" ? 0.13f : 0.01f;
                // Even with the cone's wider tolerance no pixel fits two entries, as every other
                // colour is further than that from the cone in some channel. The alpha test drops
                // half-covered edge pixels.
                if (std::abs(c.r - e.color.r) <= tolerance &&
                    std::abs(c.g - e.color.g) <= tolerance &&
                    std::abs(c.b - e.color.b) <= tolerance && c.a > 0.99f) {
                    // A run of rows in one colour adds one name. Unmatched rows leave the last
                    // name standing, so a blurred row inside a tier does not split it in two.
                    if (seen.empty() || seen.back() != e.name) seen.push_back(e.name);
                    break;
                }
            }
        }
        std::vector<std::string> want;
        for (const auto& e : expected) want.push_back(e.name);
        EXPECT_EQ(seen, want);
    }
    // Without a topping the top tier meets the background.
    auto plain = eng::textureFromDescription(
        nlohmann::json::parse(R"({"type": "Sprite", "kind": "tiers", "colors": ["#ff0000"]})"),
        "test", true);
    ASSERT_TRUE(plain.ok()) << plain.error();
    // No background is given here, so pixels outside the picture are fully clear.
    EXPECT_FLOAT_EQ(plain.value()->pixel(32, 63).a, 0.0f);
    EXPECT_FLOAT_EQ(plain.value()->pixel(0, 0).a, 0.0f);
}

TEST_F(RenderModel, BrokenDescriptionsNameTheFieldAndThePlace) {
    struct Case {
        const char* desc;
        const char* field;
    };
    // Where two values clash, one field is blamed: a capsule of radius 1 needs a height of 2 for
    // its caps alone, so height 1 is at fault. The second melt fails on its name though none is
    // written, because the name defaults to the kind and is already taken.
    const Case cases[] = {
        {R"({"type": "Mesh"})", "field shape"},
        {R"({"type": "Mesh", "shape": "blob"})", "field shape"},
        {R"({"type": "Mesh", "shape": "sphere", "radius": -1})", "field radius"},
        {R"({"type": "Mesh", "shape": "sphere", "segments": 2.5})", "field segments"},
        {R"({"type": "Mesh", "shape": "sphere", "radus": 1})", "unknown field radus"},
        {R"({"type": "Mesh", "shape": "capsule", "radius": 1, "height": 1})", "field height"},
        {R"({"type": "Mesh", "shape": "torus", "radius": 0.2, "tubeRadius": 0.3})",
         "field tubeRadius"},
        {R"({"type": "Mesh", "shape": "box", "blendShapes": [{"kind": "wobble"}]})",
         "blendShapes, item 0, field kind"},
        {R"({"type": "Mesh", "shape": "box", "blendShapes": [{"kind": "squash", "amount": 2}]})",
         "blendShapes, item 0, field amount"},
        {R"({"type": "Mesh", "shape": "box", "blendShapes": [{"kind": "melt"}, {"kind": "melt"}]})",
         "item 1, field name"},
        {R"({"type": "Material", "color": "pink"})", "field color"},
        {R"({"type": "Material", "glossiness": 3})", "field glossiness"},
        {R"({"type": "Material", "shader": "toon"})", "field shader"},
        {R"({"type": "Texture", "kind": "plaid"})", "field kind"},
        {R"({"type": "Texture", "width": 0})", "field width"},
        {R"({"type": "Sprite", "border": [1, 2]})", "field border"},
        {R"({"type": "Sprite", "kind": "tiers"})", "field colors"},
        {R"({"type": "Sprite", "kind": "tiers", "colors": []})", "field colors"},
        {R"({"type": "Sprite", "kind": "tiers", "colors": ["#ffffff", "pink"]})",
         "field colors: item 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        const auto j = nlohmann::json::parse(c.desc);
        const std::string type = j["type"];
        std::string error;
        if (type == "Mesh") {
            auto r = eng::meshFromDescription(j, "scenes/a.json, asset x");
            // Ends the test before a successful result is asked for its error.
            ASSERT_FALSE(r.ok());
            error = r.error();
        } else if (type == "Material") {
            auto r = eng::materialFromDescription(j, "scenes/a.json, asset x");
            ASSERT_FALSE(r.ok());
            error = r.error();
        } else {
            auto r = eng::textureFromDescription(j, "scenes/a.json, asset x", type == "Sprite");
            ASSERT_FALSE(r.ok());
            error = r.error();
        }
        // The place handed to the parser must come back in the message beside the field, so that
        // an author can find the faulty asset.
        EXPECT_NE(error.find("scenes/a.json, asset x"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

TEST_F(RenderModel, ParticlesEmitAtTheirRateAndDieAfterStop) {
    auto& object = runtime.createObject("sparkles");
    object.transform().setEulerAngles({-90, 0, 0});  // +Z turned to point up
    auto& ps = object.addComponent<eng::ParticleSystem>();
    EXPECT_TRUE(ps.isPlaying()) << "plays on awake";
    ps.rate = 30.0f;
    ps.lifetime = 0.5f;
    ps.speed = 2.0f;
    ps.coneAngle = 0.0f;
    ps.startColor = {1, 0.5f, 0.8f, 1};
    ps.play();
    for (int i = 0; i < 30; ++i) runtime.step(kFrame);  // 0.5 s: about 15 emitted, the first dying
    // The margin of 2 leaves room for rounding in when the first particle is emitted and when it
    // dies.
    EXPECT_NEAR(static_cast<int>(ps.particles().size()), 14, 2);
    for (const auto& p : ps.particles()) {
        // With a cone angle of 0 the whole speed of 2 goes along the axis, which the turn above
        // has pointed up.
        EXPECT_GT(p.velocity.y, 1.99f) << "emitted along the object's +Z";
        EXPECT_LE(p.color.a, 1.0f);
    }
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    // Stopping ends emission only: the particles already out live on, so the system is alive but
    // no longer playing.
    EXPECT_TRUE(ps.isAlive());
    // 31 frames are about 0.517 s, just past the lifetime of 0.5 s, so even the youngest particle
    // is gone.
    for (int i = 0; i < 31; ++i) runtime.step(kFrame);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.isAlive());

    ps.loop = false;
    ps.duration = 0.25f;
    ps.play();
    // 15 frames make exactly the duration of 0.25 s; the sixteenth takes the clock past it despite
    // rounding.
    for (int i = 0; i < 16; ++i) runtime.step(kFrame);
    EXPECT_FALSE(ps.isPlaying()) << "a one-shot system stops after its duration";
}

TEST_F(RenderModel, ParticleNumbersFromFilesAreHeldToTheSystemsLimits) {
    // Rates and bursts that would make a particle for every microsecond, and sizes no memory
    // holds: the system fills to what it keeps and the frame goes on.
    struct Case {
        const char* what;
        float rate;
        int burst;
        int maxParticles;
        int want;  // particles after the burst and three frames
    };
    // Three frames are 0.05 s, so 500 particles mean that a huge rate is held to 10000 a second.
    // The burst of INT_MAX likewise ends at 10000, even though maxParticles asks for more.
    const Case cases[] = {
        {"a huge rate counts as the limit", 1e10f, 0, 1000, 500},
        {"the largest float rate", FLT_MAX, 0, 1000, 500},
        {"the largest burst is cut to the limit", 0, INT_MAX, INT_MAX, 10000},
        {"a burst larger than the system", 0, 5000, 1000, 1000},
        {"a negative size keeps none", 1e10f, 50, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& object = runtime.createObject(c.what);
        auto& ps = object.addComponent<eng::ParticleSystem>();
        ps.rate = c.rate;
        ps.burst = c.burst;
        ps.maxParticles = c.maxParticles;
        // Far longer than the three frames, so no particle dies and the count is what was emitted
        // and kept.
        ps.lifetime = 10.0f;
        ps.play();
        for (int i = 0; i < 3; ++i) runtime.step(kFrame);
        EXPECT_NEAR(static_cast<int>(ps.particles().size()), c.want, 1);
    }

    // Room is made by dropping the oldest.
    auto& object = runtime.createObject("full");
    auto& ps = object.addComponent<eng::ParticleSystem>();
    // With no steady rate, only the burst and the emit call make particles, so the counts below
    // are exact.
    ps.rate = 0;
    ps.burst = 2;
    ps.maxParticles = 3;
    ps.play();
    runtime.step(kFrame);
    // Two are alive and two more arrive, one over the limit of 3: the oldest goes, and the
    // survivor stays in front of the new pair. No step follows, so the new ones still have age 0.
    ps.emit(2);
    ASSERT_EQ(ps.particles().size(), 3u);
    EXPECT_GT(ps.particles()[0].age, 0.0f) << "one of the first burst stays";
    EXPECT_EQ(ps.particles()[1].age, 0.0f);
    EXPECT_EQ(ps.particles()[2].age, 0.0f);
}

}  // namespace
