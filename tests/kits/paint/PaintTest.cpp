// The paint kit on a 2 x 2 m canvas: dabs at the texture coordinate under each painter however
// the canvas is placed, nothing while painting is switched off and the paint kept when it is,
// the fade to nothing, strokes without gaps, what stops a ray painter, and broken set-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/objects/RenderMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "kits/paint/PaintCanvas.h"
#include "kits/paint/PaintFade.h"
#include "kits/paint/Paintable.h"
#include "kits/paint/PaintableTexture.h"
#include "kits/paint/ParticlePainter.h"
#include "kits/paint/RegisterPaint.h"
#include "kits/paint/SegmentPainter.h"
#include "kits/paint/SpherePainter.h"

namespace {

using namespace kits::paint;

// At this step a 0.5 s fade takes 30 frames, the figure behind the frame counts in the fade test.
constexpr float kFrame = 1.0f / 60.0f;
// Texels along each side of a canvas's texture. On the 2 m plane one texel is 1/64 m, so a 0.1 m
// radius covers 6.4 texels.
constexpr int kTexels = 128;

/// Where a painted patch sits in uv: its alpha-weighted centre, and how far texels of at least
/// half strength reach from it along u and v (to their centres, plus half a texel).
struct Patch {
    int texels = 0;
    glm::vec2 centre{0.0f};
    glm::vec2 reach{0.0f};
};

// Works in two passes because reach is measured from the centre, which is known only once every
// texel has been summed. The first pass weights texel centres by alpha, the second looks for the
// farthest strong texel along each axis.
Patch patchOf(const eng::Texture& t) {
    Patch p;
    double sum = 0, su = 0, sv = 0;
    const auto& px = t.pixels();
    // Four bytes a texel, row after row, with alpha last. The row is widened to size_t before it
    // is multiplied.
    const auto at = [&](int x, int y) { return px[(std::size_t(y) * t.width() + x) * 4 + 3]; };
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            // Any alpha above zero counts here, so a faint rim still pulls on the centre although
            // it adds nothing to the reach below.
            if (const int a = at(x, y)) {
                ++p.texels;
                sum += a;
                su += a * (x + 0.5) / t.width();
                sv += a * (y + 0.5) / t.height();
            }
        }
    }
    // Guards the divisions below. A blank texture gives a patch of zero texels, which callers must
    // check before they use its centre.
    if (sum == 0) return p;
    p.centre = {float(su / sum), float(sv / sum)};
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) {
            if (at(x, y) < 128) continue;
            // The distance runs to the texel's centre, so half a texel is added to get to its
            // outer edge. A patch of one texel therefore has a reach of 0.5 / 128, half its own
            // width.
            p.reach.x = std::max(p.reach.x,
                                 std::abs((x + 0.5f) / t.width() - p.centre.x) + 0.5f / t.width());
            p.reach.y = std::max(
                p.reach.y, std::abs((y + 0.5f) / t.height() - p.centre.y) + 0.5f / t.height());
        }
    }
    return p;
}

// Reads the one texel that holds uv, without filtering. The clamp matters at the far edge: u = 1
// gives 128 on a 128 texel row and is brought back to 127.
int alphaAt(const eng::Texture& t, glm::vec2 uv) {
    const int x = std::clamp(int(uv.x * t.width()), 0, t.width() - 1);
    const int y = std::clamp(int(uv.y * t.height()), 0, t.height() - 1);
    return t.pixels()[(std::size_t(y) * t.width() + x) * 4 + 3];
}

int maxAlpha(const eng::Texture& t) {
    int m = 0;
    // Starts on the first alpha byte and steps a whole texel at a time, so colour left in
    // transparent texels is not counted.
    for (std::size_t i = 3; i < t.pixels().size(); i += 4) m = std::max(m, int(t.pixels()[i]));
    return m;
}

/// A runtime with the render, physics and paint types, and a physics world unless told not to.
struct Bench {
    // The members are already built when this body runs, and the types are registered here before
    // a test can create its first object.
    explicit Bench(bool world = true) {
        eng::registerRender(types);
        eng::registerPhysics(types);
        registerPaint(types);
        // Without a world neither the physics module nor its mesh source is set up, yet a segment
        // painter is still expected to find the canvas.
        if (world) {
            runtime.addModule(physics);
            physics.setMeshSource(eng::renderMeshSource());
        }
    }
    // Runs before the members are destroyed, so the runtime shuts down while the log recorder, the
    // physics and the types still exist.
    ~Bench() { runtime.shutdown(); }

    // Plain pointers to things the runtime owns, good only while the object and its Bench live.
    // texture() dereferences what the component holds, so the paint texture must have one by then.
    struct Canvas {
        eng::GameObject* object;
        Paintable* paintable;
        PaintableTexture* paint;
        eng::Texture& texture() const { return *paint->texture(); }
    };

    /// A 2 x 2 m plane in local XZ facing +Y (uv = ((x + 1) / 2, (z + 1) / 2)) with a mesh
    /// collider on its drawn mesh; `place` sets its pose before it wakes. With `skinned` it is
    /// drawn by a skinned renderer and collides as a thin box, so rays only say which object.
    Canvas canvas(const std::function<void(eng::Transform&)>& place = {}, bool skinned = false) {
        eng::GameObject& o = runtime.createObject("canvas");
        // Kept inactive until the pose, the mesh and the texture size are all in, so that the
        // components wake to a finished set-up and not one by one as they are added.
        o.setActive(false);
        if (place) place(o.transform());
        auto mesh = eng::meshes::plane({2, 2}, 4);
        auto base = std::make_shared<eng::Material>();
        if (skinned) {
            auto& r = o.addComponent<eng::SkinnedMeshRenderer>();
            r.sharedMesh = mesh;
            r.sharedMaterials = {base};
            // The box is 0.02 m thick, so its top lies 0.01 m above the drawn plane: a ray's hit
            // point on it is not a point of the mesh.
            o.addComponent<eng::BoxCollider>().setSize({2, 0.02f, 2});
        } else {
            o.addComponent<eng::MeshFilter>().sharedMesh = mesh;
            o.addComponent<eng::MeshRenderer>().sharedMaterials = {base};
            o.addComponent<eng::MeshCollider>();
        }
        auto& paintable = o.addComponent<Paintable>();
        auto& paint = o.addComponent<PaintableTexture>();
        paint.setWidth(kTexels);
        paint.setHeight(kTexels);
        o.setActive(true);
        return {&o, &paintable, &paint};
    }

    /// A segment painter whose segment runs `length` metres from `at` along `direction`.
    SegmentPainter& segment(glm::vec3 at, glm::vec3 direction = {0, -1, 0}, float length = 2) {
        eng::GameObject& brush = runtime.createObject("brush");
        brush.transform().setPosition(at);
        // The tip is a child of the brush, so a test that moves the brush carries the whole
        // segment along at the same length and direction.
        eng::GameObject& tip = runtime.createObject("tip", &brush.transform());
        // Only the heading of `direction` counts, as it is normalised first. It must not be zero,
        // since a zero vector has no unit vector.
        tip.transform().setPosition(at + glm::normalize(direction) * length);
        // `start` stays unset, so the segment begins at the brush object itself until a test names
        // another start.
        auto& p = brush.addComponent<SegmentPainter>();
        p.end = &tip;
        return p;
    }
    SpherePainter& sphere(glm::vec3 at) {
        eng::GameObject& ball = runtime.createObject("ball");
        ball.transform().setPosition(at);
        return ball.addComponent<SpherePainter>();
    }
    /// One particle fired straight down from `at` at 5 m/s, painting.
    ParticlePainter& spray(glm::vec3 at) {
        eng::GameObject& nozzle = runtime.createObject("nozzle");
        // The system has a single burst to give, so it stays inactive until its settings and the
        // painter that follows its particles are both in place.
        nozzle.setActive(false);
        nozzle.transform().setPosition(at);
        nozzle.transform().setEulerAngles({90, 0, 0});  // +Z, where particles go, points down
        auto& ps = nozzle.addComponent<eng::ParticleSystem>();
        // No steady stream and a burst of one, so a test can expect exactly one dab.
        ps.rate = 0;
        ps.burst = 1;
        ps.speed = 5;
        ps.coneAngle = 0;
        // At 5 m/s this allows 10 m of travel, far more than the 1 m drop used here, so the
        // particle does not expire on its way.
        ps.lifetime = 2;
        auto& p = nozzle.addComponent<ParticlePainter>();
        nozzle.setActive(true);
        return p;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime.step(kFrame);
    }
    // Counts the errors instead of asking whether there are some, which lets a test tell a message
    // logged once from one repeated every frame.
    int errors() const {
        return int(std::count_if(logs.lines().begin(), logs.lines().end(),
                                 [](const auto& l) { return l.level == eng::LogLevel::Error; }));
    }

    // The order of these members matters. The runtime is built from the types and the recorder
    // from the runtime's log, and destruction goes the other way round.
    eng::TypeRegistry types;
    eng::Physics physics;  // outlives the runtime
    eng::Runtime runtime{types};
    eng::LogRecorder logs{runtime.log()};
};

// Maps the plane's local -1..1 onto 0..1 on both axes: (0.3, -0.4) becomes (0.65, 0.3).
glm::vec2 uvOf(glm::vec2 local) {
    return (local + 1.0f) * 0.5f;
}

// Each case names a point in the canvas's own plane. The canvas's transform takes it to world
// space, the painter is put over it there, and the dab must come back at the uv of the same local
// point, so position, turn, scale and tilt all have to cancel out.
TEST(Paint, DabsLandAtTheTextureCoordinateUnderThePainterAndSpanItsRadius) {
    enum class Kind { Segment, Sphere, Spray };
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(eng::Transform&)> place;
        glm::vec2 local;  ///< the canvas point painted, local x and z
        glm::vec2 reach;  ///< expected half size of the dab in uv
        bool world = true;
        bool skinned = false;
    };
    // A 0.1 m dab on the plain 2 m canvas spans 0.05 of uv; scale and cut change that.
    const Case cases[] = {
        {"a segment, canvas at rest", Kind::Segment, {}, {0.3f, -0.4f}, {0.05f, 0.05f}},
        {"a segment, canvas moved and turned",
         Kind::Segment,
         [](eng::Transform& t) {
             // A painter that took world coordinates for local ones would miss by metres here, and
             // the quarter turn would swap u and v.
             t.setPosition({5, 1, -2});
             t.setEulerAngles({0, 90, 0});
         },
         {-0.5f, 0.2f},
         {0.05f, 0.05f}},
        {"a segment, canvas stretched along x and squeezed along z",
         Kind::Segment,
         [](eng::Transform& t) {
             // The canvas is now 4 m by 1 m in the world, so 0.1 m is 0.1 / 4 = 0.025 of u and 0.1
             // / 1 = 0.1 of v: the dab stays round on the surface and is an ellipse in the
             // texture.
             t.setLocalScale({2, 1, 0.5f});
         },
         {0.5f, 0.5f},
         {0.025f, 0.1f}},
        {"a segment, canvas tilted",
         Kind::Segment,
         [](eng::Transform& t) {
             // The segment runs along the canvas's own normal, so the expected dab is as round as
             // on a level canvas.
             t.setEulerAngles({30, 0, 20});
         },
         {-0.2f, 0.6f},
         {0.05f, 0.05f}},
        {"a segment, canvas mirrored",
         Kind::Segment,
         [](eng::Transform& t) {
             // A negative scale reverses the winding of the triangles in world space. The drawn
             // side must still take paint, at u = (0.4 + 1) / 2 = 0.7.
             t.setLocalScale({-1, 1, 1});
         },
         {0.4f, 0.1f},
         {0.05f, 0.05f}},
        {"a segment without a physics world",
         Kind::Segment,
         {},
         {-0.6f, -0.1f},
         {0.05f, 0.05f},
         false},
        {"a segment on a skinned canvas with a box collider",
         Kind::Segment,
         {},
         {0.2f, 0.7f},
         {0.05f, 0.05f},
         true,
         true},
        // A 0.1 m ball 0.06 m above the surface cuts it in a circle of 0.08 m.
        {"a sphere above the canvas",
         Kind::Sphere,
         [](eng::Transform& t) {
             // The cut has a radius of sqrt(0.1² - 0.06²) = 0.08 m, which is 0.04 of uv on a 2 m
             // canvas.
             t.setPosition({0, 0.5f, 0});
         },
         {-0.3f, 0.3f},
         {0.04f, 0.04f}},
        {"a particle falling onto the canvas",
         Kind::Spray,
         [](eng::Transform& t) {
             // Turned about the vertical only, because the particle falls straight down and the
             // surface has to stay level beneath it.
             t.setEulerAngles({0, 45, 0});
         },
         {0.5f, -0.5f},
         {0.05f, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench(c.world);
        auto canvas = bench.canvas(c.place, c.skinned);
        const eng::Transform& t = canvas.object->transform();
        const glm::vec3 point = t.transformPoint({c.local.x, 0, c.local.y});
        // Normalised so that the offsets from the surface below are in world metres whatever the
        // canvas's scale.
        const glm::vec3 up = glm::normalize(t.transformDirection({0, 1, 0}));
        Painter* painter = nullptr;
        int frames = 1;
        switch (c.kind) {
            case Kind::Segment:
                // Starts 1 m above the surface and, at the default length of 2 m, ends 1 m below
                // it, so the segment crosses the canvas at its middle.
                painter = &bench.segment(point + up, -up);
                break;
            case Kind::Sphere:
                painter = &bench.sphere(point + up * 0.06f);
                break;
            case Kind::Spray:
                painter = &bench.spray(point + glm::vec3(0, 1, 0));
                // The fall takes 0.2 s, or 12 frames. The rest give the particle time to spare,
                // and a second dab in them would fail the stamp counts.
                frames = 20;  // 1 m at 5 m/s
                break;
        }
        painter->setRadius(0.1f);
        // Reach is measured at half strength, so it matches the radius only when the dab does not
        // fade out towards its rim.
        painter->setHardness(1.0f);
        bench.step(frames);

        const Patch p = patchOf(canvas.texture());
        // Stops the test here on a blank texture, whose centre of zero would make the checks below
        // misleading.
        ASSERT_GT(p.texels, 0);
        const glm::vec2 expected = uvOf(c.local);
        const float texel = 1.0f / kTexels;
        // The weighted centre averages many texels and can be held to half a texel. The reach ends
        // on whole texels, so it gets a full one.
        EXPECT_NEAR(p.centre.x, expected.x, 0.5f * texel);
        EXPECT_NEAR(p.centre.y, expected.y, 0.5f * texel);
        EXPECT_NEAR(p.reach.x, c.reach.x, 1.0f * texel);
        EXPECT_NEAR(p.reach.y, c.reach.y, 1.0f * texel);
        // The painter and the painted object each keep a count, and both must show one dab.
        EXPECT_EQ(painter->stamps(), 1);
        EXPECT_EQ(canvas.paintable->stamps(), 1);
        EXPECT_EQ(bench.errors(), 0);
    }
}

TEST(Paint, DabsAcrossAnEdgeContinueAtTheOtherOnlyOnAWrappedAxis) {
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        eng::Texture t(32, 32);
        Stamp s;
        // The centre is 0.64 texels from the left edge, so a radius of 3.2 texels hangs over it by
        // 2.56. With wrapping, that part belongs in columns 29 to 31 at the right.
        s.uv = {0.02f, 0.5f};
        s.radius = 0.1f;  // of uv, with the identity metric: 3.2 texels
        s.wrapU = wrap;
        s.color = {1, 0, 0, 1};
        s.hardness = 1;
        EXPECT_GT(stamp(t, s), 0);
        EXPECT_EQ(t.pixel(31, 16).a > 0, wrap);
        EXPECT_GT(t.pixel(0, 16).a, 0.99f);
        EXPECT_EQ(t.pixel(0, 16).r, 1.0f);
        EXPECT_EQ(t.pixel(16, 0).a, 0.0f);  // v does not wrap
    }
}

// Either switch alone must be enough to stop paint, so each is tried by itself and then both
// together, against a painter that casts along a segment and one that touches with its volume.
TEST(Paint, NothingLandsWhilePaintingIsSwitchedOff) {
    enum class Off { Paintable, Texture, Both };
    for (const Off off : {Off::Paintable, Off::Texture, Off::Both}) {
        for (const bool sphere : {false, true}) {
            SCOPED_TRACE(std::to_string(int(off)) + (sphere ? " sphere" : " segment"));
            Bench bench;
            auto canvas = bench.canvas();
            if (off != Off::Texture) canvas.paintable->setEnabled(false);
            if (off != Off::Paintable) canvas.paint->setEnabled(false);
            // The cast gives both branches the common type Painter&. The two painter classes have
            // no conversion to each other, so the conditional would not compile without it.
            Painter& painter = sphere ? static_cast<Painter&>(bench.sphere({0, 0.02f, 0}))
                                      : bench.segment({0, 1, 0});
            bench.step(5);
            EXPECT_EQ(paintedTexels(canvas.texture()), 0);
            EXPECT_TRUE(canvas.paint->blank());
            // A dab that was turned away must not be counted as a stamp either.
            EXPECT_EQ(painter.stamps(), 0);
            // The same painter paints there once painting is on again.
            canvas.paintable->setEnabled(true);
            canvas.paint->setEnabled(true);
            bench.step();
            EXPECT_GT(paintedTexels(canvas.texture()), 0);
            EXPECT_EQ(bench.errors(), 0);
        }
    }
}

TEST(Paint, PaintStaysInViewWhenPaintingIsSwitchedOff) {
    Bench bench;
    auto canvas = bench.canvas();
    SegmentPainter& brush = bench.segment({-0.5f, 1, 0});
    bench.step();
    // A copy of the bytes, so that later changes to the texture show up in the comparison.
    const std::vector<std::uint8_t> painted = canvas.texture().pixels();
    ASSERT_GT(paintedTexels(canvas.texture()), 0);

    canvas.paintable->setEnabled(false);
    canvas.paint->setEnabled(false);
    brush.transform().setPosition({0.5f, 1, 0});  // still painting, elsewhere
    bench.step(30);
    EXPECT_EQ(canvas.texture().pixels(), painted);
    // The layer is still on the renderer and still drawn, over the whole mesh.
    auto* renderer = canvas.paintable->renderer();
    // Slot 0 holds the base material, so the first paint layer goes into slot 1.
    const int slot = canvas.paint->layerSlot();
    ASSERT_EQ(slot, 1);
    ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials[1], canvas.paint->layer());
    EXPECT_EQ(canvas.paint->layer()->mainTexture(), canvas.paint->texture());
    const eng::DrawList list = eng::DrawList::build(bench.runtime, {0, 5, 0});
    // The base material is not in this group, which leaves the paint layer as its single entry.
    ASSERT_EQ(list.blended.size(), 1u);
    EXPECT_TRUE(list.blended[0].layer);
    EXPECT_EQ(list.blended[0].material, canvas.paint->layer().get());
    EXPECT_EQ(list.blended[0].indexCount, canvas.paintable->drawnMesh()->triangles().size());

    // Switched on again, new paint joins the old.
    canvas.paintable->setEnabled(true);
    canvas.paint->setEnabled(true);
    bench.step();
    // The new paint is at u = 0.75 and the old at u = 0.25, so both must be there: switching on
    // again may not start from a blank texture.
    EXPECT_GT(alphaAt(canvas.texture(), uvOf({0.5f, 0})), 0);
    EXPECT_GT(alphaAt(canvas.texture(), uvOf({-0.5f, 0})), 0);
}

// A copied renderer brings along a material list that already holds the original's layers. The
// copy has to replace those with its own in the same slots; adding to the list would leave it
// longer than three and still showing the original's paint.
TEST(Paint, ACopyOfAPaintedObjectDrawsPaintOfItsOwn) {
    Bench bench;
    auto canvas = bench.canvas();
    // With two layers the copy must also keep them in order, which a single one could not show.
    canvas.object->addComponent<PaintableTexture>();  // a second paint on the same object
    SegmentPainter& brush = bench.segment({0, 1, 0});
    bench.step();
    // Off before the copy is made, so that no fresh dab reaches either object and the last two
    // checks see only what copying itself did.
    brush.setEnabled(false);
    ASSERT_GT(paintedTexels(canvas.texture()), 0);
    const std::vector<std::uint8_t> painted = canvas.texture().pixels();

    eng::GameObject* copy = bench.runtime.instantiate(*canvas.object);
    ASSERT_NE(copy, nullptr);
    const auto* renderer = copy->getComponent<eng::Renderer>();
    const auto textures = copy->getComponents<PaintableTexture>();
    ASSERT_EQ(textures.size(), 2u);
    // Base, then one layer per texture: the copy's own, in the slots the original's held.
    ASSERT_EQ(renderer->sharedMaterials.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const PaintableTexture& t = *textures[std::size_t(i)];
        EXPECT_EQ(t.layerSlot(), i + 1);
        EXPECT_EQ(renderer->sharedMaterials[std::size_t(i + 1)], t.layer());
        EXPECT_EQ(t.layer()->mainTexture(), t.texture());
        EXPECT_TRUE(t.blank());
        EXPECT_NE(t.texture(), canvas.paint->texture());
    }
    // A frame with both objects alive shows that the copy's first update neither writes to the
    // original's texture nor brings paint into its own.
    bench.step();
    EXPECT_EQ(canvas.texture().pixels(), painted);
    EXPECT_EQ(paintedTexels(*textures[0]->texture()), 0);
}

// Two dabs of different strength lose the same amount each frame, so the weak one is gone first.
// 255 over 30 frames is 8.5 a frame: 64 lasts into the eighth frame and 255 until the thirtieth.
TEST(Paint, FadeTakesPaintToNothingAtAnEvenPace) {
    Bench bench;
    auto canvas = bench.canvas();
    SegmentPainter& strong = bench.segment({-0.5f, 1, 0});
    SegmentPainter& weak = bench.segment({0.5f, 1, 0});
    strong.setHardness(1);
    weak.setHardness(1);
    // A quarter of 255 is 63.75, stored as 64.
    weak.color = {1, 1, 1, 0.25f};
    bench.step();
    // Both brushes stop after one frame, or they would paint over the fade as it runs.
    strong.setEnabled(false);
    weak.setEnabled(false);
    const glm::vec2 strongAt = uvOf({-0.5f, 0}), weakAt = uvOf({0.5f, 0});
    ASSERT_EQ(alphaAt(canvas.texture(), strongAt), 255);
    ASSERT_EQ(alphaAt(canvas.texture(), weakAt), 64);

    // The fade runs whether painting is on or not.
    canvas.paintable->setEnabled(false);
    auto& fade = canvas.object->addComponent<PaintFade>();
    fade.setDuration(0.5f);  // 8.5 255ths a frame at 60 frames a second
    int frames = 0;
    // `until` is a running total and not a number of further frames: run(8) after run(7) steps
    // once. A failed ASSERT leaves only this lambda, and the test goes on with the next check.
    auto run = [&](int until) {
        for (; frames < until; ++frames) {
            const int before = alphaAt(canvas.texture(), strongAt);
            bench.step();
            const int lost = before - alphaAt(canvas.texture(), strongAt);
            // Alpha is stored in whole steps, so a pace of 8.5 shows as a loss of 8 or 9. The last
            // frame may take less, since only the remainder is left.
            ASSERT_TRUE(lost == 8 || lost == 9 || alphaAt(canvas.texture(), strongAt) == 0)
                << "frame " << frames << " lost " << lost;
        }
    };
    // Seven frames take 59.5, which leaves the weak dab about 4 of its 64; the eighth finishes it.
    run(7);
    EXPECT_GT(alphaAt(canvas.texture(), weakAt), 0);
    run(8);
    EXPECT_EQ(alphaAt(canvas.texture(), weakAt), 0);  // weaker paint is gone sooner
    run(15);
    EXPECT_NEAR(alphaAt(canvas.texture(), strongAt), 255 - 127, 1);
    // After 29 frames 246.5 is gone and about 8 remain, so the paint may not vanish early.
    // Stopping at 31 below allows one frame beyond the nominal 30.
    run(29);
    EXPECT_GT(maxAlpha(canvas.texture()), 0);
    EXPECT_FALSE(canvas.paint->blank());
    run(31);
    EXPECT_EQ(maxAlpha(canvas.texture()), 0);
    EXPECT_EQ(paintedTexels(canvas.texture()), 0);
    EXPECT_TRUE(canvas.paint->blank());
    // The fraction carried from frame to frame must not outlast the paint, or it would be taken
    // from whatever is painted next.
    EXPECT_EQ(fade.owed(), 0.0f);
}

TEST(Paint, AMovingSegmentLeavesAStrokeWithoutGaps) {
    struct Case {
        int maxStamps;
        bool gapless;
    };
    // 0.4 m a frame at a 0.05 m radius: 16 dabs a frame close the line, 2 cannot.
    for (const Case c : {Case{16, true}, Case{2, false}}) {
        SCOPED_TRACE(c.maxStamps);
        std::vector<std::uint8_t> first;
        // The second run starts from a fresh Bench and must give identical bytes, so a stroke may
        // not depend on anything left over or random.
        for (int run = 0; run < 2; ++run) {
            Bench bench;
            auto canvas = bench.canvas();
            SegmentPainter& brush = bench.segment({-0.8f, 1, 0});
            brush.setMaxStampsPerFrame(c.maxStamps);
            // The first pass puts the brush down at x = -0.8 and the other four sweep 0.4 m each,
            // ending at 0.8.
            for (int i = 0; i <= 4; ++i) {
                brush.transform().setPosition({-0.8f + 0.4f * float(i), 1, 0});
                bench.step();
            }
            const eng::Texture& t = canvas.texture();
            int gaps = 0;
            for (int x = int(uvOf({-0.8f, 0}).x * kTexels); x < int(uvOf({0.8f, 0}).x * kTexels);
                 ++x) {
                // Looks along the middle row from column 12 up to 114. The limit of 250 accepts a
                // small loss from full strength but not the thin overlap between dabs set too far
                // apart.
                gaps += alphaAt(t, {(x + 0.5f) / kTexels, 0.5f}) < 250;
            }
            EXPECT_EQ(gaps == 0, c.gapless) << gaps << " gaps";
            // Nothing beyond the radius either side of the line.
            EXPECT_EQ(alphaAt(t, uvOf({0, 0.08f})), 0);
            EXPECT_EQ(alphaAt(t, uvOf({0, -0.08f})), 0);
            if (run == 0) {
                first = t.pixels();
            } else {
                EXPECT_EQ(t.pixels(), first);  // the same stroke, texel for texel
            }
        }
    }
}

// The segment runs from 1 m above the canvas to 1 m below it, and each case puts something on that
// line or changes the line itself. Only the lower canvas is checked for paint.
TEST(Paint, WhatStopsARayPainterAndWhatItPassesThrough) {
    struct Case {
        const char* name;
        std::function<void(Bench&, SegmentPainter&)> arrange;
        bool paints;
    };
    const Case cases[] = {
        {"nothing in the way", [](Bench&, SegmentPainter&) {}, true},
        {"a box between the brush and the canvas",
         [](Bench& b, SegmentPainter&) {
             auto& box = b.runtime.createObject("box");
             // The box fills heights 0.45 to 0.55, right across the segment.
             box.transform().setPosition({0, 0.5f, 0});
             box.addComponent<eng::BoxCollider>().setSize({0.5f, 0.1f, 0.5f});
         },
         false},
        {"the tool the brush belongs to, and the brush's own handle",
         [](Bench& b, SegmentPainter& brush) {
             auto& tool = b.runtime.createObject("tool");
             // The tool spans heights 0.95 to 1.45, so the brush at 1 sits inside it, and the
             // handle below spans 0.5 to 0.7. Both are on the line to the canvas and are passed
             // only because they belong to the brush's own hierarchy.
             tool.transform().setPosition({0, 1.2f, 0});
             tool.addComponent<eng::BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
             brush.transform().setParent(&tool.transform());
             auto& handle = b.runtime.createObject("handle", &brush.transform());
             handle.transform().setPosition({0, 0.6f, 0});
             handle.addComponent<eng::BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
             // The segment starts above both, so it goes into each from outside.
             auto& top = b.runtime.createObject("top", &brush.transform());
             top.transform().setPosition({0, 2, 0});
             brush.start = &top;
         },
         true},
        {"the segment coming up from under the canvas",
         [](Bench&, SegmentPainter& brush) {
             // The brush moves first because the tip is its child: moved afterwards, it would drag
             // the tip away from the place set for it.
             brush.transform().setPosition({0, -1, 0});
             brush.end->transform().setPosition({0, 1, 0});
         },
         false},
        {"a paintable switched off in the way",
         [](Bench& b, SegmentPainter&) {
             // The cover's collider still stands at half height although it takes no paint. It
             // must block the ray, and the canvas below must not be painted through it.
             auto cover = b.canvas([](eng::Transform& t) { t.setPosition({0, 0.5f, 0}); });
             cover.paintable->setEnabled(false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        auto canvas = bench.canvas();
        SegmentPainter& brush = bench.segment({0, 1, 0});
        c.arrange(bench, brush);
        bench.step(2);
        EXPECT_EQ(paintedTexels(canvas.texture()) > 0, c.paints);
        EXPECT_EQ(bench.errors(), 0);
    }
}

// Every set-up runs for three frames and must log exactly one error, so a message repeated each
// frame fails as surely as a missing one.
TEST(Paint, BrokenSetUpsSayWhatIsMissingOnceAndPaintNothing) {
    struct Case {
        const char* name;
        std::function<void(Bench&)> make;
        const char* error;
    };
    const Case cases[] = {
        {"a segment painter without an end",
         [](Bench& b) {
             b.canvas();
             // Cleared before the first step, so the painter never has a complete segment to work
             // with.
             b.segment({0, 1, 0}).end = nullptr;
         },
         "SegmentPainter on \"/brush\" has no end point"},
        {"a paintable mesh without texture coordinates",
         [](Bench& b) {
             auto canvas = b.canvas();
             auto bare = std::make_shared<eng::Mesh>();
             const auto plane = eng::meshes::plane({2, 2}, 4);
             // Copies only positions and triangles. The shape can still be drawn and hit, but it
             // has no uv to say where paint would go.
             bare->setVertices(plane->vertices());
             bare->setTriangles(plane->triangles());
             // Swapped in after the canvas woke with a good mesh, so the lack is met later, while
             // the scene is running.
             canvas.object->getComponent<eng::MeshFilter>()->sharedMesh = bare;
             b.segment({0, 1, 0});
         },
         "Paintable on \"/canvas\" has no mesh with texture coordinates"},
        {"a paint texture without a renderer",
         [](Bench& b) {
             auto& o = b.runtime.createObject("bare");
             o.addComponent<Paintable>();
             o.addComponent<PaintableTexture>();
             b.sphere({0, 0, 0});
         },
         "PaintableTexture on \"/bare\" has no renderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        c.make(bench);
        bench.step(3);
        EXPECT_EQ(bench.errors(), 1);
        EXPECT_TRUE(bench.logs.containsError(c.error));
    }
}

}  // namespace
