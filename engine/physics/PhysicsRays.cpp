// Ray casts: the nearest hit and every hit along a ray, with the collider each belongs to and,
// on mesh colliders, the triangle and texture coordinate under the point (painting at a touch).
#include <algorithm>
#include <array>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Triangle.h"
#include "engine/physics/detail/PhysicsImpl.h"

namespace eng {

using namespace physics;

namespace {

// Everything a ray cast should not see: triggers, bodies without solid shapes, a chassis.
bool rayMaySee(const btBroadphaseProxy* proxy, const btCollisionObject* ignore) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore) return false;
    if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    return proxy->m_collisionFilterGroup != 0;
}

struct AllRay final : btCollisionWorld::AllHitsRayResultCallback {
    using AllHitsRayResultCallback::AllHitsRayResultCallback;
    std::vector<int> parts, shapeParts;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return AllHitsRayResultCallback::needsCollision(proxy) && rayMaySee(proxy, nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        parts.push_back(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        shapeParts.push_back(r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1);
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

bool finiteRay(const Ray& ray, float maxDistance) {
    return isFinite(ray.origin) && isFinite(ray.direction) && !std::isnan(maxDistance);
}

}  // namespace

bool physics::ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
    return ClosestRayResultCallback::needsCollision(proxy) && rayMaySee(proxy, ignore);
}

btScalar physics::ClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                              bool normalInWorld) {
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    shapePart = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
}

Collider* Physics::Impl::colliderOf(const btCollisionObject* object, int part, int shapePart,
                                    const btVector3& point) const {
    if (object->getUserIndex() == kColliderTag) {
        return static_cast<ColliderEntry*>(object->getUserPointer())->collider;
    }
    if (object->getUserIndex() != kBodyTag) return nullptr;
    const auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (!b->usesCompound) return b->children.front()->collider;
    const auto n = static_cast<int>(b->children.size());
    // A compound names its convex children by index (with no shape part); a triangle mesh
    // child names its triangle instead, so that child is found by place.
    if (shapePart < 0 && part >= 0 && part < n && b->children[part]->shape->isConvex()) {
        return b->children[part]->collider;
    }
    for (int i = 0; i < n; ++i) {
        btVector3 lo, hi;
        b->compound->getChildShape(i)->getAabb(
            object->getWorldTransform() * b->compound->getChildTransform(i), lo, hi);
        const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
        lo -= slack;
        hi += slack;
        if (point.x() >= lo.x() && point.y() >= lo.y() && point.z() >= lo.z() &&
            point.x() <= hi.x() && point.y() <= hi.y() && point.z() <= hi.z()) {
            return b->children[i]->collider;
        }
    }
    return b->children.front()->collider;
}

float Physics::Impl::rayLength(const Ray& ray, float maxDistance) const {
    // An infinite ray is cut at the far side of everything in the world: a shorter ray
    // keeps the hit fraction precise in single precision.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float far = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(),
                               (i & 4) ? hi.z() : lo.z());
        far = std::max(far, glm::length(corner - ray.origin));
    }
    return std::min(maxDistance, far + 1.0f);
}

void Physics::Impl::describeMeshHit(RaycastHit& hit, int part, int shapePart) const {
    const ColliderEntry* e = entryOf(*hit.collider);
    if (!e || e->desc.kind != ShapeDesc::Kind::Mesh || e->meshTriangles.empty() || !e->shape)
        return;
    // Where the shape stands in the world: its own object, or its body (and its place there).
    btTransform shapeWorld;
    if (e->object) {
        shapeWorld = e->object->getWorldTransform();
    } else if (e->body) {
        shapeWorld = e->body->body->getWorldTransform();
        if (e->body->usesCompound) {
            shapeWorld = shapeWorld * toBt(e->childPose.position, e->childPose.rotation);
        }
    } else {
        return;
    }
    const glm::vec3 p = toGlm(shapeWorld.invXform(toBt(hit.point))) / e->scale;
    const auto& v = e->meshVertices;
    const auto& ix = e->meshIndices;
    auto corners = [&](int t) {
        const std::size_t i = std::size_t(t) * 3;
        return std::array<glm::vec3, 3>{v[ix[i]], v[ix[i + 1]], v[ix[i + 2]]};
    };
    const int count = static_cast<int>(e->meshTriangles.size());
    int kept = -1;
    glm::vec3 weights{1, 0, 0};
    if (shapePart >= 0 && part >= 0 && part < count && !e->shape->isConvex()) {
        // Bullet names the triangle of a triangle mesh it hit.
        kept = part;
        const auto c = corners(kept);
        weights = nearestWeights(p, c[0], c[1], c[2]);
    } else {
        // A hull names no triangle: take the one nearest the point.
        float best = std::numeric_limits<float>::infinity();
        for (int t = 0; t < count; ++t) {
            const auto c = corners(t);
            const glm::vec3 w = nearestWeights(p, c[0], c[1], c[2]);
            const glm::vec3 d = c[0] * w.x + c[1] * w.y + c[2] * w.z - p;
            if (glm::dot(d, d) < best) {
                best = glm::dot(d, d);
                kept = t;
                weights = w;
            }
        }
    }
    if (kept < 0) return;
    hit.triangleIndex = e->meshTriangles[std::size_t(kept)];
    hit.barycentric = weights;
    if (e->meshUvs.size() == v.size()) {
        const std::size_t i = std::size_t(kept) * 3;
        hit.textureCoord = e->meshUvs[ix[i]] * weights.x + e->meshUvs[ix[i + 1]] * weights.y +
                           e->meshUvs[ix[i + 2]] * weights.z;
    }
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance) const {
    impl_->flush();  // colliders made since the last use are hit too
    if (!finiteRay(ray, maxDistance)) {
        if (impl_->runtime) impl_->runtime->log().error("raycast: the ray is not finite");
        return std::nullopt;
    }
    const float dirLength = glm::length(ray.direction);
    if (!(maxDistance > 0.0f) || dirLength < 1e-8f) return std::nullopt;
    const Ray unit{ray.origin, ray.direction / dirLength};
    const float length = impl_->rayLength(unit, maxDistance);
    const btVector3 from = toBt(unit.origin);
    const btVector3 to = toBt(unit.at(length));
    ClosestRay cb(from, to);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c =
        impl_->colliderOf(cb.m_collisionObject, cb.part, cb.shapePart, cb.m_hitPointWorld);
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = c;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * length;
    impl_->describeMeshHit(hit, cb.part, cb.shapePart);
    return hit;
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance) const {
    impl_->flush();
    std::vector<RaycastHit> hits;
    if (!finiteRay(ray, maxDistance)) {
        if (impl_->runtime) impl_->runtime->log().error("raycastAll: the ray is not finite");
        return hits;
    }
    const float dirLength = glm::length(ray.direction);
    if (!(maxDistance > 0.0f) || dirLength < 1e-8f) return hits;
    const Ray unit{ray.origin, ray.direction / dirLength};
    const float length = impl_->rayLength(unit, maxDistance);
    const btVector3 from = toBt(unit.origin);
    const btVector3 to = toBt(unit.at(length));
    AllRay cb(from, to);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(from, to, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        Collider* c = impl_->colliderOf(cb.m_collisionObjects[i], cb.parts[i], cb.shapeParts[i],
                                        cb.m_hitPointWorld[i]);
        if (!c) continue;
        RaycastHit hit;
        hit.collider = c;
        hit.point = toGlm(cb.m_hitPointWorld[i]);
        hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld[i]));
        hit.distance = cb.m_hitFractions[i] * length;
        impl_->describeMeshHit(hit, cb.parts[i], cb.shapeParts[i]);
        hits.push_back(hit);
    }
    // Bullet reports hits in broadphase order; a mesh may report several faces. Stable, so that
    // faces at the same distance keep that order whatever the standard library's sort does
    // with ties.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    std::vector<RaycastHit> once;
    for (const RaycastHit& h : hits) {
        const bool seen = std::any_of(once.begin(), once.end(), [&](const RaycastHit& o) {
            return o.collider == h.collider;
        });
        if (!seen) once.push_back(h);
    }
    return once;
}

}  // namespace eng
