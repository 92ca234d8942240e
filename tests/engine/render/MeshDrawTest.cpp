// Meshes and materials that change in play: revisions bumped by every change (and only by a
// change), writes in place, per-object copies of shared meshes, the blend-shape bake cache, the
// draw list with sub-meshes and layers, and the per-runtime lists of enabled components.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EnabledList.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIRect.h"

namespace {

// Fixture for the tests below: a runtime with the render and UI types registered, a recorder on
// its log, and builders for a small mesh, a material and an object that draws them. A test usually
// notes a revision or pointer, changes a mesh, material or component, and compares. The draw-list
// and enabled-list tests instead ask the runtime what it would draw or what is enabled, so objects
// left over from an earlier case would count.
class MeshDraw : public ::testing::Test {
  protected:
    // Runs after the members exist, so the runtime already stands on this registry when the types
    // go in. The tests add components only later, when the types are known.
    MeshDraw() {
        eng::registerRender(types);
        eng::registerUi(types);
    }
    /// Two quads side by side: triangles 0-1 the left one, 2-3 the right one.
    static std::shared_ptr<eng::Mesh> twoQuads() {
        // Six vertices and twelve indices, because the quads share vertices 2 and 3. The left quad
        // is index range {0, 6} and the right one {6, 6}, the ranges the sub-mesh cases use.
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->name = "quads";
        mesh->setVertices({{-2, 0, 0}, {-2, 1, 0}, {0, 1, 0}, {0, 0, 0}, {2, 1, 0}, {2, 0, 0}});
        mesh->setTriangles({0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5});
        mesh->setUvs({{0, 0}, {0, 1}, {0.5f, 1}, {0.5f, 0}, {1, 1}, {1, 0}});
        mesh->recalculateNormals();
        return mesh;
    }
    static std::shared_ptr<eng::Material> material(std::string name, eng::Color color) {
        auto m = std::make_shared<eng::Material>();
        m->name = std::move(name);
        m->setColor(color);
        return m;
    }
    // Puts the mesh in a filter and the materials in the renderer's slots, in the order given. A
    // null entry stays as an empty slot, so later materials keep their slot numbers.
    eng::MeshRenderer& drawn(const char* name, std::shared_ptr<eng::Mesh> mesh,
                             std::vector<std::shared_ptr<eng::Material>> materials,
                             glm::vec3 position = glm::vec3(0.0f)) {
        eng::GameObject& o = runtime.createObject(name);
        o.transform().setPosition(position);
        o.addComponent<eng::MeshFilter>().sharedMesh = std::move(mesh);
        auto& r = o.addComponent<eng::MeshRenderer>();
        r.sharedMaterials = std::move(materials);
        return r;
    }

    // The order matters: the runtime is built on the registry and the recorder on the runtime's
    // log, and they are torn down in reverse.
    eng::TypeRegistry types;
    eng::Runtime runtime{types};
    eng::LogRecorder logs{runtime.log()};
};

// ---------------------------------------------------------------- revisions

TEST_F(MeshDraw, EveryMeshChangeBumpsTheRevisionAndTrianglesBumpTheTopology) {
    // The function returns true when the mesh answered as the case expects, so refused triangles
    // and sub-meshes are negated. The two flags then say which of the counters must have moved.
    struct Case {
        const char* name;
        std::function<bool(eng::Mesh&)> change;  ///< false: a refused change
        bool changes, topology;
    };
    const Case cases[] = {
        {"vertices, same count",
         [](eng::Mesh& m) {
             m.setVertices(std::vector<glm::vec3>(6, glm::vec3(1)));
             return true;
         },
         true, false},
        {"vertices, new count drops the triangles",
         [](eng::Mesh& m) {
             // The old triangles reach up to index 5, which three vertices no longer have, so they
             // are dropped and the topology moves too.
             m.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
             return m.triangles().empty();
         },
         true, true},
        {"normals",
         [](eng::Mesh& m) {
             m.setNormals(std::vector<glm::vec3>(6, glm::vec3(0, 0, -1)));
             return true;
         },
         true, false},
        {"normals of the wrong count",
         [](eng::Mesh& m) {
             // One normal for six vertices is refused. The lambda returns true regardless, so the
             // unmoved revision is what shows the refusal.
             m.setNormals({{0, 0, 1}});
             return true;
         },
         false, false},
        {"uvs",
         [](eng::Mesh& m) {
             m.setUvs(std::vector<glm::vec2>(6));
             return true;
         },
         true, false},
        {"triangles",
         [](eng::Mesh& m) {
             return m.setTriangles({0, 1, 2});
         },
         true, true},
        {"triangles out of range",
         [](eng::Mesh& m) {
             // Index 9 is past the last vertex, 5. The refusal must leave both counters alone, or
             // users of the mesh would refresh for nothing.
             return !m.setTriangles({0, 1, 9});
         },
         false, false},
        {"sub-meshes",
         [](eng::Mesh& m) {
             return m.setSubMeshes({{0, 6}, {6, 6}});
         },
         true, true},
        {"sub-mesh past the end",
         [](eng::Mesh& m) {
             // Start 6 plus count 9 is 15, past the 12 indices of the mesh.
             return !m.setSubMeshes({{6, 9}});
         },
         false, false},
        {"normals recalculated",
         [](eng::Mesh& m) {
             m.recalculateNormals();
             return true;
         },
         true, false},
        {"vertices written in place",
         [](eng::Mesh& m) {
             // The write goes through a plain reference the mesh cannot watch, so asking for the
             // editable vertices is what has to bump the revision.
             m.editVertices()[0].z = 1.0f;
             return true;
         },
         true, false},
        {"normals written in place",
         [](eng::Mesh& m) {
             m.editNormals()[0] = {0, 1, 0};
             return true;
         },
         true, false},
        {"blend shape added",
         [](eng::Mesh& m) {
             // Six offsets, one for each vertex, and no normal offsets. The triangles are
             // untouched, so the topology stays.
             return m.addBlendShape({"lift", std::vector<glm::vec3>(6, glm::vec3(0, 1, 0)), {}});
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = twoQuads();
        // Read after the mesh is built, because its own setters may already have moved the
        // counters. A fresh mesh for each case keeps one change from leaking into the next.
        const auto revision = mesh->revision(), topology = mesh->topologyRevision();
        EXPECT_TRUE(c.change(*mesh));
        EXPECT_EQ(mesh->revision() != revision, c.changes);
        EXPECT_EQ(mesh->topologyRevision() != topology, c.topology);
    }
}

TEST_F(MeshDraw, MaterialAndTextureRevisionsMoveOnlyWhenAValueChanges) {
    auto m = material("pink", {1, 0.5f, 0.8f, 1});
    auto r = m->revision();
    m->setColor({1, 0.5f, 0.8f, 1});
    m->setGlossiness(m->glossiness());
    m->setShader(m->shader());
    EXPECT_EQ(m->revision(), r) << "the same values again change nothing";
    // Only the alpha differs, 0.8 being the unchanged blue, and that is enough to count as a
    // change.
    m->setColor({1, 0.5f, 0.8f, 0.4f});
    EXPECT_GT(m->revision(), r);
    r = m->revision();
    // 7 is clamped to 1. The revision still moves because the stored value was something else
    // before; clamping to the value already held would be no change.
    m->setGlossiness(7.0f);
    EXPECT_FLOAT_EQ(m->glossiness(), 1.0f) << "kept in 0..1";
    EXPECT_GT(m->revision(), r);
    r = m->revision();
    m->setMainTexture(std::make_shared<eng::Texture>(4, 4));
    EXPECT_GT(m->revision(), r);

    eng::Texture tex(2, 2);
    const auto t = tex.revision();
    // 2 by 2 pixels of four bytes make 16. Byte 0 is the red of pixel (0, 0), so 255 reads back as
    // 1.0.
    const auto pixels = tex.editPixels();
    ASSERT_EQ(pixels.size(), 16u);
    pixels[0] = 255;
    EXPECT_GT(tex.revision(), t);
    EXPECT_FLOAT_EQ(tex.pixel(0, 0).r, 1.0f);
}

TEST_F(MeshDraw, WritesInPlaceReuseTheStorageAndTheBoundsFollow) {
    auto mesh = twoQuads();
    const glm::vec3* storage = mesh->vertices().data();
    EXPECT_FLOAT_EQ(mesh->bounds().max().y, 1.0f);
    // The bounds were read just before, so a box kept from then would still say 1. After the write
    // the top is 1 * 3 = 3.
    for (glm::vec3& v : mesh->editVertices()) v.y *= 3.0f;  // a dent pulls everything up
    EXPECT_EQ(mesh->vertices().data(), storage) << "no new list";
    EXPECT_FLOAT_EQ(mesh->bounds().max().y, 3.0f) << "bounds measured again";
    EXPECT_TRUE(eng::Mesh().editNormals().empty()) << "no normals, nothing to write";
}

// ---------------------------------------------------------------- own copies

TEST_F(MeshDraw, AnObjectsOwnMeshIsACopyMadeOnceThatNoOtherObjectSees) {
    auto shared = twoQuads();
    auto& a = runtime.createObject("a").addComponent<eng::MeshFilter>();
    auto& b = runtime.createObject("b").addComponent<eng::MeshFilter>();
    a.sharedMesh = b.sharedMesh = shared;

    // Asking for the own mesh copies the shared one and puts the copy in the filter's sharedMesh,
    // so the object draws the copy from then on while the other filter keeps the original.
    auto own = a.mesh();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "quads (Instance)");
    EXPECT_EQ(a.mesh(), own) << "a second call makes no other copy";
    EXPECT_EQ(a.sharedMesh, own) << "the object draws its copy";
    EXPECT_TRUE(a.hasOwnMesh());
    own->editVertices()[0] = {9, 9, 9};
    EXPECT_EQ(shared->vertices()[0], glm::vec3(-2, 0, 0));
    EXPECT_EQ(b.sharedMesh, shared);
    EXPECT_FALSE(b.hasOwnMesh());

    // A new shared mesh in the filter gets its own copy on the next ask.
    a.sharedMesh = shared;
    // Whether a mesh is the object's own depends on what sharedMesh holds now, not on a copy
    // having been made once. The test still holds the first copy, so the new one cannot sit at the
    // same address.
    EXPECT_FALSE(a.hasOwnMesh());
    EXPECT_NE(a.mesh(), own);

    auto& skin = runtime.createObject("skin").addComponent<eng::SkinnedMeshRenderer>();
    skin.sharedMesh = shared;
    auto skinOwn = skin.mesh();
    EXPECT_NE(skinOwn, shared);
    EXPECT_EQ(skin.sharedMesh, skinOwn);

    // With no mesh to copy, the answer is null and an error goes to the log, where the recorder
    // finds it.
    auto& empty = runtime.createObject("empty").addComponent<eng::MeshFilter>();
    EXPECT_EQ(empty.mesh(), nullptr);
    EXPECT_TRUE(logs.containsError("has no mesh"));
}

// ---------------------------------------------------------------- blend-shape bake cache

TEST_F(MeshDraw, BakedMeshIsMadeAgainOnlyWhenAWeightOrTheMeshChanges) {
    auto made = eng::meshFromDescription(
        nlohmann::json::parse(R"({"type": "Mesh", "shape": "sphere", "segments": 12, "rings": 8,
            "blendShapes": [{"kind": "squash"}, {"kind": "stretch"}]})"),
        "test");
    ASSERT_TRUE(made.ok());
    auto source = made.value();
    auto& skin = runtime.createObject("slime").addComponent<eng::SkinnedMeshRenderer>();
    skin.sharedMesh = source;
    EXPECT_EQ(skin.drawnMesh(), source) << "no weight: the shared mesh itself";

    skin.setBlendShapeWeight(0, 50.0f);
    const auto baked = skin.drawnMesh();
    ASSERT_NE(baked, source);
    // Taken from the first bake, as is the storage pointer. The checks below compare with these,
    // so the baked mesh must keep its identity and its vertex storage while its revision rises.
    const auto revision = baked->revision();
    const glm::vec3* storage = baked->vertices().data();
    EXPECT_EQ(skin.drawnMesh(), baked);
    EXPECT_EQ(baked->revision(), revision) << "nothing changed: no bake";

    // The comparison with a fresh bake from the source is what catches stale vertices: the
    // revision alone would not show that the new weights or the new source were used.
    auto expectBakedAs = [&](const char* what) {
        SCOPED_TRACE(what);
        const auto now = skin.drawnMesh();
        EXPECT_EQ(now, baked);
        EXPECT_GT(now->revision(), revision) << "baked again";
        EXPECT_EQ(now->vertices().data(), storage) << "in place";
        const auto want = source->bakeVertices(skin.blendShapeWeights);
        for (std::size_t i = 0; i < want.size(); ++i) {
            ASSERT_NEAR(glm::length(now->vertices()[i] - want[i]), 0.0f, 1e-5f) << i;
        }
    };
    skin.setBlendShapeWeight(1, 30.0f);
    expectBakedAs("a weight set");
    // No setter runs here, so the renderer has to notice the difference itself when the drawn mesh
    // is asked for.
    skin.blendShapeWeights[0] = 80.0f;  // written straight, as tweens and files do
    expectBakedAs("a weight written");
    // The weights stay the same and only the source's revision moves, which must be enough for a
    // new bake.
    source->editVertices()[0].y += 0.5f;
    expectBakedAs("the shared mesh written in place");

    // New triangles (a new layout) make a new copy of them.
    std::vector<std::uint32_t> fewer(source->triangles().begin(), source->triangles().begin() + 6);
    // Six indices are two triangles. Only the triangle list is compared afterwards, since a new
    // layout need not keep the old storage.
    ASSERT_TRUE(source->setTriangles(fewer));
    EXPECT_EQ(skin.drawnMesh()->triangles(), fewer);

    // With both weights back at zero there is nothing to bake, and the renderer returns to the
    // shared mesh itself.
    skin.blendShapeWeights = {0.0f, 0.0f};
    EXPECT_EQ(skin.drawnMesh(), source);
}

// ---------------------------------------------------------------- the draw list

TEST_F(MeshDraw, SlotsDrawTheirSubMeshesAndExtraSlotsAreLayersOverTheWholeMesh) {
    struct Case {
        const char* name;
        std::vector<eng::SubMesh> ranges;
        std::vector<float> alphas;  ///< one material per entry; a negative alpha: an empty slot
        /// Per draw: slot, start, count, blended, layer (opaque draws first, then blended).
        std::vector<std::vector<int>> draws;
    };
    // A slot with a matching sub-mesh draws that range; a mesh without sub-meshes counts as one
    // range of 12 indices. Slots beyond the ranges are layers over the whole mesh and go in the
    // blended list even at alpha 1. In the glaze case slots 0 and 1 draw {0, 6} and {6, 6}, and
    // slot 2 draws {0, 12} as layer 1.
    const Case cases[] = {
        {"one material over the whole mesh", {}, {1}, {{0, 0, 12, 0, 0}}},
        {"a paint layer", {}, {1, 1}, {{0, 0, 12, 0, 0}, {1, 0, 12, 1, 1}}},
        {"two sub-meshes and a glaze",
         {{0, 6}, {6, 6}},
         {1, 1, 0.5f},
         {{0, 0, 6, 0, 0}, {1, 6, 6, 0, 0}, {2, 0, 12, 1, 1}}},
        {"a sub-mesh without a material is not drawn", {{0, 6}, {6, 6}}, {1}, {{0, 0, 6, 0, 0}}},
        {"an empty slot draws nothing", {{0, 6}, {6, 6}}, {-1, 1}, {{1, 6, 6, 0, 0}}},
        {"a faded-out glaze costs nothing", {}, {1, 0}, {{0, 0, 12, 0, 0}}},
        {"a see-through base is blended, its layer after it",
         {},
         {0.5f, 1},
         {{0, 0, 12, 1, 0}, {1, 0, 12, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = twoQuads();
        ASSERT_TRUE(mesh->setSubMeshes(c.ranges));
        std::vector<std::shared_ptr<eng::Material>> slots;
        for (float a : c.alphas) slots.push_back(a < 0 ? nullptr : material("m", {1, 1, 1, a}));
        auto& r = drawn("object", mesh, slots);

        const eng::DrawList list = eng::DrawList::build(runtime, {0, 0, -5});
        std::vector<std::vector<int>> got;
        // Read in this order so that the result can be compared with the expected rows, opaque
        // before blended.
        for (const auto* part : {&list.opaque, &list.blended}) {
            for (const eng::DrawItem& d : *part) {
                EXPECT_EQ(d.renderer, &r);
                EXPECT_EQ(d.mesh, mesh);
                EXPECT_EQ(d.material, slots[std::size_t(d.slot)].get());
                got.push_back({d.slot, int(d.indexStart), int(d.indexCount), d.blended, d.layer});
            }
        }
        EXPECT_EQ(got, c.draws);
        // The list is built from the whole runtime, so the object has to be gone before the next
        // case or its draws would be mixed in.
        runtime.destroy(r.gameObject());
        runtime.step(1.0f / 60.0f);
    }
}

TEST_F(MeshDraw, SeeThroughDrawsGoFarthestFirstEachWithItsLayersAfterIt) {
    auto opaque = material("solid", {1, 0, 0, 1});
    auto glass = material("glass", {0, 0, 1, 0.5f});
    auto paint = material("paint", {0, 1, 0, 1});
    // Seen from z = -5 the distances are 7, 14 and 10. The objects are made in neither rising nor
    // falling distance, so the expected order has to come from sorting.
    drawn("near", twoQuads(), {glass, paint}, {0, 0, 2});
    drawn("far", twoQuads(), {opaque, paint}, {0, 0, 9});
    drawn("middle", twoQuads(), {glass}, {0, 0, 5});
    auto& off = drawn("off", twoQuads(), {opaque});
    off.setEnabled(false);
    auto& away = drawn("away", twoQuads(), {opaque});
    away.gameObject().setActive(false);

    const eng::DrawList list = eng::DrawList::build(runtime, {0, 0, -5});
    std::vector<std::string> order;
    for (const eng::DrawItem& d : list.blended) {
        order.push_back(d.renderer->gameObject().name() + ":" + d.material->name);
    }
    // The solid base of "far" is in the opaque list, but its paint layer is blended and comes
    // first at distance 14. The glass and paint of "near" are equally far, so the layer must stay
    // behind its base.
    EXPECT_EQ(order,
              (std::vector<std::string>{"far:paint", "middle:glass", "near:glass", "near:paint"}));
    ASSERT_EQ(list.opaque.size(), 1u) << "disabled and inactive renderers are not drawn";
    EXPECT_EQ(list.opaque[0].renderer->gameObject().name(), "far");
    // The last column of the model matrix is the translation, here the object's position.
    EXPECT_EQ(glm::vec3(list.opaque[0].model[3]), glm::vec3(0, 0, 9));
}

// ---------------------------------------------------------------- enabled lists

TEST_F(MeshDraw, EnabledListsFollowEnablingActivationAndDestruction) {
    eng::GameObject& parent = runtime.createObject("parent");
    eng::GameObject& o = runtime.createObject("o", &parent.transform());
    auto& renderer = o.addComponent<eng::MeshRenderer>();
    auto& light = o.addComponent<eng::Light>();
    auto& particles = o.addComponent<eng::ParticleSystem>();
    auto& canvas = o.addComponent<eng::Canvas>();
    // Counts in the order renderers, lights, particle systems, canvases, read afresh on each call.
    auto counts = [&] {
        return std::vector<std::size_t>{
            eng::EnabledList<eng::Renderer>::of(runtime).items().size(),
            eng::EnabledList<eng::Light>::of(runtime).items().size(),
            eng::EnabledList<eng::ParticleSystem>::of(runtime).items().size(),
            eng::EnabledList<eng::Canvas>::of(runtime).items().size()};
    };
    using Counts = std::vector<std::size_t>;
    EXPECT_EQ(counts(), (Counts{1, 1, 1, 1}));
    renderer.setEnabled(false);
    light.setEnabled(false);
    EXPECT_EQ(counts(), (Counts{0, 0, 1, 1}));
    // Only the parent is switched off, yet its child's components leave the lists.
    parent.setActive(false);
    EXPECT_EQ(counts(), (Counts{0, 0, 0, 0}));
    parent.setActive(true);
    renderer.setEnabled(true);
    // The light stays out: it was disabled itself, and activating the parent does not undo that.
    EXPECT_EQ(counts(), (Counts{1, 0, 1, 1}));
    EXPECT_EQ(eng::EnabledList<eng::Renderer>::of(runtime).items().front(), &renderer);
    runtime.destroy(canvas);
    runtime.destroy(particles);
    runtime.step(1.0f / 60.0f);
    EXPECT_EQ(counts(), (Counts{1, 0, 0, 0}));
    // Destroying the parent takes the child and its remaining renderer with it; the step runs
    // before the lists are counted.
    runtime.destroy(parent);
    runtime.step(1.0f / 60.0f);
    EXPECT_EQ(counts(), (Counts{0, 0, 0, 0}));
}

TEST_F(MeshDraw, CanvasesDrawBySortingOrderThenInSceneOrder) {
    // Enabled in another order than they stand in the scene: the list must not follow it.
    eng::GameObject& a = runtime.createObject("a");
    eng::GameObject& b = runtime.createObject("b");
    eng::GameObject& inner = runtime.createObject("inner", &a.transform());
    auto& top = runtime.createObject("top").addComponent<eng::Canvas>();
    top.sortingOrder = 5;
    auto& cb = b.addComponent<eng::Canvas>();
    auto& ci = inner.addComponent<eng::Canvas>();
    auto& ca = a.addComponent<eng::Canvas>();
    // The three canvases with equal sorting order follow the hierarchy: a, then its child inner,
    // then b, although inner was created after b and a got its canvas last. The one with order 5
    // is drawn last, though enabled first.
    EXPECT_EQ(eng::canvasesInDrawOrder(runtime), (std::vector<eng::Canvas*>{&ca, &ci, &cb, &top}));
}

}  // namespace
