// Shapes of the colliders and where each collider goes: into its body's compound shape or into
// the world as an object of its own.
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {

using namespace physics;

// Turns a collider's description and world scale into a Bullet shape, then decides where that
// shape lives. place() clears any earlier placement with unplace(), copies the description, scale
// and trigger flag into the entry, builds the shape, and either joins it to the home body's
// children or wraps it in a static collision object of its own. outOfDate() compares those copies
// with the live collider to tell when placing has to be done again. The entry owns the shape,
// triangle mesh and edge data, which Bullet reaches through raw pointers.
std::unique_ptr<btCollisionShape> Physics::Impl::buildShape(ColliderEntry& e, bool forceConvex) {
    const ShapeDesc& d = e.desc;
    const glm::vec3 s = e.scale;
    // Both belong to the previous shape, which points into them, so that shape must be gone before
    // this runs; unplace() sees to it for place().
    e.edges.reset();
    e.mesh.reset();
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            // The size is a full extent and Bullet wants half: a size of 2 at scale 3 gives 3. The
            // absolute value lets a negative size build the same box.
            return makeBox(glm::abs(d.size) * s * 0.5f);
        case ShapeDesc::Kind::Sphere:
            // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2,
            // 3) becomes 1.5.
            return std::make_unique<btSphereShape>(
                std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f));
        case ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            // Collects the larger scale of the two axes across the capsule; the scale along it
            // affects only the height.
            float across = 0.0f;
            for (int i = 0; i < 3; ++i) {
                if (i != axis) across = std::max(across, s[i]);
            }
            const float r = std::max(std::abs(d.radius) * across, 1e-4f);
            // The described height includes both caps, while Bullet wants the part between their
            // centres: height 2 with radius 0.5 leaves 1. A height below the diameter leaves 0,
            // which is a sphere.
            const float cylinder = std::max(std::abs(d.height) * s[axis] - 2.0f * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ShapeDesc::Kind::Mesh:
            return buildMesh(e, forceConvex);
    }
    // Reached only by a kind outside the cases above; it gives a unit cube that ignores the scale.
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
    std::span<const glm::vec3> vertices = mc->vertices();
    std::span<const std::uint32_t> indices = mc->indices();
    std::span<const glm::vec2> uvs = mc->uvs();
    std::optional<SourceMesh> source;
    e.sourced = false;
    e.sourceOwner.reset();
    // The collider's own vertices win; the source is asked only when there are none. The owner and
    // revision noted here are what outOfDate() compares later.
    if (vertices.empty() && meshSource) {
        source = meshSource(mc->gameObject());
        if (source && !source->vertices.empty()) {
            vertices = source->vertices;
            indices = source->indices;
            uvs = source->uvs;
            e.sourced = true;
            e.sourceOwner = source->owner;
            e.sourceRevision = source->revision;
        }
    }
    // Kept whole triangles only: an index past the vertices would read outside them, and a
    // ray hit names its triangle by the source's numbering.
    e.meshVertices.assign(vertices.begin(), vertices.end());
    e.meshUvs.clear();
    // UVs are kept only with exactly one per vertex, so a vertex index can be used on them
    // directly.
    if (uvs.size() == vertices.size()) e.meshUvs.assign(uvs.begin(), uvs.end());
    e.meshIndices.clear();
    e.meshTriangles.clear();
    // A trailing partial triangle is left out: seven indices give two triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        e.meshIndices.insert(e.meshIndices.end(), {a, b, c});
        // Maps a kept triangle to its source number. If the second of three is dropped, the list
        // is {0, 2}, and Bullet's triangle 1 is the source's triangle 2.
        e.meshTriangles.push_back(static_cast<int>(i / 3));
    }
    // Without vertices, a unit cube at the collider's scale stands in.
    if (vertices.empty()) return makeBox(e.scale * 0.5f);
    // Points with no usable triangle can still form a hull, so they take this path even when
    // convex was not asked for.
    const bool convex = e.desc.convex || forceConvex || e.meshIndices.empty();
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which would otherwise run for each point;
        // recalcLocalAabb() then does it once.
        for (const glm::vec3& v : vertices) hull->addPoint(toBt(v * e.scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);  // hull margins grow the shape outward: keep it small
        return hull;
    }
    // The Bullet shape keeps only a pointer to this mesh, so the entry holds it for as long as the
    // shape lives. The scale is baked into the vertices, so a new scale needs a new shape.
    e.mesh = std::make_unique<btTriangleMesh>();
    const auto& kept = e.meshIndices;
    for (std::size_t i = 0; i + 2 < kept.size(); i += 3) {
        e.mesh->addTriangle(toBt(vertices[kept[i]] * e.scale),
                            toBt(vertices[kept[i + 1]] * e.scale),
                            toBt(vertices[kept[i + 2]] * e.scale));
    }
    return std::make_unique<btBvhTriangleMeshShape>(e.mesh.get(), true);
}

// Call this only when the shape is a triangle mesh: the cast below is unchecked, and a hull or box
// would be misread. Bullet stores the map's pointer in the shape, so the two must live together.
void Physics::Impl::smoothEdges(ColliderEntry& e) {
    e.edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(static_cast<btBvhTriangleMeshShape*>(e.shape.get()), e.edges.get());
    btCollisionObject* holder = e.object.get();
    // A mesh inside a body has no object of its own. The body is used only when this shape is its
    // whole collision shape, not one child of a compound.
    if (!holder && e.body && e.body->body->getCollisionShape() == e.shape.get()) {
        holder = e.body->body.get();
    }
    // Bullet runs its contact-added callback only for contacts where an object carries this flag.
    if (holder) {
        holder->setCollisionFlags(holder->getCollisionFlags() |
                                  btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
}

// The centre goes through the full transform, scale included, but the pose carries no scale
// because the shape already has it.
physics::Pose Physics::Impl::worldPose(const Collider& c, const glm::vec3& center) {
    const Transform& t = c.transform();
    return {t.transformPoint(center), t.rotation()};
}

// With a later list, each affected body is queued once for the caller to rebuild, however many
// colliders it gains; without one, the body is rebuilt at once.
void Physics::Impl::place(ColliderEntry& e, std::vector<BodyEntry*>* later) {
    unplace(e);
    e.unchangedSteps = 0;
    Collider& c = *e.collider;
    e.desc = c.shapeDesc();
    e.scale = absScale(c.transform().lossyScale());
    e.trigger = c.isTrigger();
    BodyEntry* home = homeBody(c);
    if (!e.trigger && home) {
        // Kinematic bodies may keep a triangle mesh; only dynamic ones are forced to a hull.
        const bool dynamicBody = !home->rigidbody->isKinematic();
        if (dynamicBody && e.desc.kind == ShapeDesc::Kind::Mesh && !e.desc.convex) {
            c.runtime().log().error("MeshCollider on \"" + c.gameObject().name() +
                                    "\": a dynamic body needs a convex mesh; using its hull");
        }
        e.shape = buildShape(e, dynamicBody);
        e.body = home;
        home->children.push_back(&e);
        if (!later) {
            rebuildBody(*home);
        } else if (!home->rebuildQueued) {
            home->rebuildQueued = true;
            later->push_back(home);
        }
        return;
    }
    e.shape = buildShape(e, false);
    // A trigger stays out of the compound shape but remembers its body, so ownerOf() can treat
    // both as one owner.
    e.triggerBody = e.trigger ? home : nullptr;
    if (e.triggerBody) e.triggerBody->triggers.push_back(&e);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(e.shape.get());
    // Points back to the entry, so the entry must not move or die while the object is in the
    // world.
    object->setUserPointer(&e);
    object->setUserIndex(kColliderTag);
    int group = kStatic;
    if (e.trigger) {
        object->setCollisionFlags(object->getCollisionFlags() |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        group = home ? kMovingTrigger : kStaticTrigger;
    }
    object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // Asleep, as Bullet keeps its own static bodies: a pair is tested while either side is
    // awake, so an awake static collider had every sleeping piece on it tested every step.
    if (!e.trigger) object->setActivationState(ISLAND_SLEEPING);
    const Pose pose = worldPose(c, e.desc.center);
    // A collider that starts at a broken pose waits at the origin until its pose is good.
    e.lastPose = acceptPose(c, pose, e.badPose) ? pose : Pose{};
    // Read after acceptPose(), which has just updated the flag.
    e.hasPose = !e.badPose;
    object->setWorldTransform(toBt(e.lastPose.position, e.lastPose.rotation));
    // The transform is set before this call because Bullet computes the broadphase bounds from it
    // on adding.
    world.addCollisionObject(object.get(), group, maskOf(group));
    e.object = std::move(object);
}

void Physics::Impl::unplace(ColliderEntry& e, bool staleBody) {
    if (e.object) {
        world.removeCollisionObject(e.object.get());
        e.object.reset();
    }
    // The child leaves the list first, so a rebuild no longer includes it. A body with a vehicle
    // is rebuilt at once even when the caller allows it to go stale.
    if (BodyEntry* b = e.body) {
        std::erase(b->children, &e);
        e.body = nullptr;
        // Either way before the shape goes: the body may still point at it.
        if (staleBody && !b->vehicle) {
            markStale(*b);
        } else {
            rebuildBody(*b);
        }
    }
    if (BodyEntry* b = e.triggerBody) std::erase(b->triggers, &e);
    e.triggerBody = nullptr;
    // The shape goes before the edge map and mesh it points into.
    e.shape.reset();
    e.edges.reset();
    e.mesh.reset();
}

bool Physics::Impl::outOfDate(const ColliderEntry& e) const {
    const Collider& c = *e.collider;
    if (c.isTrigger() != e.trigger || !(c.shapeDesc() == e.desc) ||
        absScale(c.transform().lossyScale()) != e.scale) {
        return true;
    }
    // The source is looked up only for mesh colliders, after the cheaper comparisons have found no
    // change.
    if (e.desc.kind != ShapeDesc::Kind::Mesh || !meshSource) return false;
    if (static_cast<const MeshCollider&>(c).hasMesh()) return false;
    // A mesh from the source: another mesh, or the same one at another revision (its
    // triangles or vertices changed in play), builds the shape again.
    const std::optional<SourceMesh> source = meshSource(c.gameObject());
    const bool has = source && !source->vertices.empty();
    if (has != e.sourced) return true;
    // An expired owner locks to null, which differs from a live one and so counts as another mesh.
    return has && (e.sourceOwner.lock() != source->owner || e.sourceRevision != source->revision);
}

// The flag makes the error appear once, when a pose turns bad, and not again until a finite pose
// has cleared it. On false the caller must keep its earlier pose.
bool Physics::Impl::acceptPose(const Component& c, const Pose& p, bool& bad) {
    if (p.finite()) {
        bad = false;
        return true;
    }
    if (!bad) {
        c.runtime().log().error(c.type().name + " on \"" + c.gameObject().name() +
                                "\": its transform is not finite; the physics world keeps it "
                                "where it last was");
    }
    bad = true;
    return false;
}

}  // namespace eng
