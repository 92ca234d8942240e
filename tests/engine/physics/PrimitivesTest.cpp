// Primitives made from code: each with its shared mesh, a renderer and a collider that matches
// the surface drawn, and a runtime without physics getting none.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/objects/Primitives.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Renderer.h"

namespace {

TEST(Primitives, EachComesWithItsMeshARendererAndAColliderOnItsSurface) {
    eng::TypeRegistry types;
    eng::registerRender(types);
    eng::registerPhysics(types);
    eng::Physics physics;
    eng::Runtime runtime(types);
    runtime.addModule(physics);

    struct Case {
        eng::PrimitiveType type;
        const char* name;
        float halfHeight;  ///< where the top of the drawn mesh is
    };
    const Case cases[] = {
        {eng::PrimitiveType::Sphere, "Sphere", 0.5f},
        {eng::PrimitiveType::Cube, "Cube", 0.5f},
        {eng::PrimitiveType::Capsule, "Capsule", 1.0f},
        {eng::PrimitiveType::Cylinder, "Cylinder", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::GameObject& o = eng::createPrimitive(runtime, c.type);
        o.transform().setPosition({0, 0, 10});
        EXPECT_EQ(o.name(), c.name);
        const auto* filter = o.getComponent<eng::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(filter->sharedMesh, nullptr);
        EXPECT_EQ(filter->sharedMesh, eng::primitiveMesh(runtime, c.type)) << "shared";
        const auto* renderer = o.getComponent<eng::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->sharedMaterial(), eng::defaultMaterial(runtime));
        const eng::Bounds drawn = filter->sharedMesh->bounds();
        EXPECT_NEAR(drawn.max().y, c.halfHeight, 1e-3f);
        EXPECT_NEAR(drawn.max().x, 0.5f, 1e-3f);

        // The collider is where the mesh is: from above and from the side.
        physics.syncTransforms();
        const auto top = physics.raycast({{0, 5, 10}, {0, -1, 0}});
        ASSERT_TRUE(top);
        EXPECT_EQ(top->collider->gameObject().name(), c.name);
        EXPECT_NEAR(top->point.y, c.halfHeight, 0.01f);
        const auto side = physics.raycast({{5, 0, 10}, {-1, 0, 0}});
        ASSERT_TRUE(side);
        EXPECT_NEAR(side->point.x, 0.5f, 0.01f);
        runtime.destroy(o);
        runtime.step(0.02f);
    }

    // Two of a kind share one mesh until one is changed.
    eng::GameObject& a = eng::createPrimitive(runtime, eng::PrimitiveType::Sphere);
    eng::GameObject& b = eng::createPrimitive(runtime, eng::PrimitiveType::Sphere, &a.transform());
    EXPECT_EQ(b.transform().parent(), &a.transform());
    auto own = a.getComponent<eng::MeshFilter>()->mesh();
    own->editVertices()[0].y += 1.0f;
    EXPECT_EQ(b.getComponent<eng::MeshFilter>()->sharedMesh,
              eng::primitiveMesh(runtime, eng::PrimitiveType::Sphere));
}

TEST(Primitives, ARuntimeWithoutPhysicsGetsNoCollider) {
    eng::TypeRegistry types;
    eng::registerRender(types);
    eng::Runtime runtime(types);
    eng::GameObject& o = eng::createPrimitive(runtime, eng::PrimitiveType::Cube);
    EXPECT_NE(o.getComponent<eng::MeshRenderer>(), nullptr);
    EXPECT_EQ(o.components().size(), 3u) << "transform, filter and renderer";
}

}  // namespace
