// Shapes of the colliders and where each collider goes: into its body's compound shape or into
// the world as an object of its own.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {

using namespace physics;

std::unique_ptr<btCollisionShape> Physics::Impl::buildShape(ColliderEntry& e, bool forceConvex) {
    const ShapeDesc& d = e.desc;
    const glm::vec3 s = e.scale;
    e.mesh.reset();
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            return makeBox(glm::abs(d.size) * s * 0.5f);
        case ShapeDesc::Kind::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f));
        case ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            float across = 0.0f;
            for (int i = 0; i < 3; ++i) {
                if (i != axis) across = std::max(across, s[i]);
            }
            const float r = std::max(std::abs(d.radius) * across, 1e-4f);
            const float cylinder = std::max(std::abs(d.height) * s[axis] - 2.0f * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ShapeDesc::Kind::Mesh:
            return buildMesh(e, forceConvex);
    }
    return makeBox(glm::vec3(0.5f));
}

std::unique_ptr<btCollisionShape> Physics::Impl::makeBox(glm::vec3 half) {
    half = glm::max(half, glm::vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // The margin sits inside a box; thin boxes need a thinner one to keep their size.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

std::unique_ptr<btCollisionShape> Physics::Impl::buildMesh(ColliderEntry& e, bool forceConvex) {
    const auto* mc = static_cast<const MeshCollider*>(e.collider);
    std::vector<glm::vec3> vertices = mc->vertices();
    std::vector<unsigned> indices = mc->indices();
    if (vertices.empty() && meshSource && meshSource(mc->gameObject(), vertices, indices) &&
        !vertices.empty()) {
        std::erase_if(indices, [&](unsigned i) { return i >= vertices.size(); });
        indices.resize(indices.size() / 3 * 3);
    }
    if (vertices.empty()) return makeBox(e.scale * 0.5f);
    const bool convex = e.desc.convex || forceConvex || indices.size() < 3;
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : vertices) hull->addPoint(toBt(v * e.scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);  // hull margins grow the shape outward: keep it small
        return hull;
    }
    e.mesh = std::make_unique<btTriangleMesh>();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        e.mesh->addTriangle(toBt(vertices[indices[i]] * e.scale),
                            toBt(vertices[indices[i + 1]] * e.scale),
                            toBt(vertices[indices[i + 2]] * e.scale));
    }
    return std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
}

physics::Pose Physics::Impl::worldPose(const Collider& c, const glm::vec3& center) {
    const Transform& t = c.transform();
    return {t.transformPoint(center), t.rotation()};
}

void Physics::Impl::place(ColliderEntry& e) {
    unplace(e);
    Collider& c = *e.collider;
    e.desc = c.shapeDesc();
    e.scale = absScale(c.transform().lossyScale());
    e.trigger = c.isTrigger();
    BodyEntry* home = homeBody(c);
    if (!e.trigger && home) {
        const bool dynamicBody = !home->rigidbody->isKinematic();
        if (dynamicBody && e.desc.kind == ShapeDesc::Kind::Mesh && !e.desc.convex) {
            c.runtime().log().error("MeshCollider on \"" + c.gameObject().name() +
                                    "\": a dynamic body needs a convex mesh; using its hull");
        }
        e.shape = buildShape(e, dynamicBody);
        e.body = home;
        home->children.push_back(&e);
        rebuildBody(*home);
        return;
    }
    e.shape = buildShape(e, false);
    e.triggerBody = e.trigger ? home : nullptr;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(e.shape.get());
    object->setUserPointer(&e);
    object->setUserIndex(kColliderTag);
    int group = kStatic;
    if (e.trigger) {
        object->setCollisionFlags(object->getCollisionFlags() |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        group = home ? kMovingTrigger : kStaticTrigger;
    }
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    e.lastPose = worldPose(c, e.desc.center);
    e.hasPose = true;
    object->setWorldTransform(toBt(e.lastPose.position, e.lastPose.rotation));
    world.addCollisionObject(object.get(), group, maskOf(group));
    e.object = std::move(object);
}

void Physics::Impl::unplace(ColliderEntry& e) {
    if (e.object) {
        world.removeCollisionObject(e.object.get());
        e.object.reset();
    }
    if (BodyEntry* b = e.body) {
        std::erase(b->children, &e);
        e.body = nullptr;
        rebuildBody(*b);  // before the shape goes: the body may still point at it
    }
    e.triggerBody = nullptr;
    e.shape.reset();
    e.mesh.reset();
}

bool Physics::Impl::outOfDate(const ColliderEntry& e) const {
    const Collider& c = *e.collider;
    return c.isTrigger() != e.trigger || !(c.shapeDesc() == e.desc) ||
           absScale(c.transform().lossyScale()) != e.scale;
}

}  // namespace eng
