#include "kits/paint/Painter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "kits/paint/Paintable.h"
#include "kits/paint/detail/PaintSurface.h"

namespace kits::paint {

namespace {

/// Own colliders a ray may pass before it gives up (a tool of a few nested parts).
constexpr int kMaxPassThroughs = 8;
/// How far past a passed collider's surface the ray starts again, metres.
constexpr float kSkip = 1e-4f;
/// How far a mesh collider's hit may lie from the drawn triangle it names, metres.
constexpr float kSameTriangleSlack = 2e-3f;

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

detail::Surface surfaceOf(const Paintable& p, const eng::Mesh& mesh) {
    return detail::Surface(mesh, p.transform().localToWorldMatrix(),
                           p.transform().worldToLocalMatrix());
}

/// Squared distance from `p` to the box, 0 inside.
float squaredDistance(const eng::Bounds& b, const glm::vec3& p) {
    const glm::vec3 d = glm::max(glm::abs(p - b.center) - b.extents, glm::vec3(0.0f));
    return glm::dot(d, d);
}

/// How far along the ray from `origin` it leaves the collider's bounds (0 when it never
/// was inside them).
float exitDistance(const eng::Collider& collider, const glm::vec3& origin, const glm::vec3& dir) {
    const eng::ColliderBounds b = collider.bounds();
    float exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(dir[i]) < 1e-12f) continue;
        exit = std::min(exit, ((dir[i] > 0.0f ? b.max[i] : b.min[i]) - origin[i]) / dir[i]);
    }
    return std::isfinite(exit) ? std::max(exit, 0.0f) : 0.0f;
}

}  // namespace

void Painter::setRadius(float r) {
    radius_ = std::max(finiteOr(r, 0.05f), 0.0f);
}

void Painter::setHardness(float h) {
    hardness_ = std::clamp(finiteOr(h, 0.5f), 0.0f, 1.0f);
}

void Painter::setSpacing(float s) {
    spacing_ = std::clamp(finiteOr(s, 0.5f), 0.05f, 10.0f);
}

void Painter::setMaxStampsPerFrame(int n) {
    maxStampsPerFrame_ = std::clamp(n, 1, 256);
}

int Painter::stepsFor(float distance, float radius) const {
    const float step = std::max(spacing_ * radius, 1e-4f);
    const float n = std::ceil(distance / step);
    if (!(n >= 1.0f)) return 1;
    return n >= float(maxStampsPerFrame_) ? maxStampsPerFrame_ : int(n);
}

bool Painter::ownLine(const eng::GameObject& object) const {
    const eng::Transform& mine = transform();
    return mine.isChildOf(object.transform()) || object.transform().isChildOf(mine);
}

bool Painter::paintAlong(const glm::vec3& from, const glm::vec3& to, float radius) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (!(length > 1e-6f) || !std::isfinite(length) || !(radius > 0.0f)) return false;
    const glm::vec3 dir = d / length;

    Paintable* target = nullptr;
    std::shared_ptr<eng::Mesh> mesh;
    std::optional<detail::SurfacePoint> at;
    if (const auto* physics = runtime().findModule<eng::Physics>()) {
        glm::vec3 origin = from;
        float left = length;
        for (int pass = 0; pass <= kMaxPassThroughs && !target; ++pass) {
            const std::optional<eng::RaycastHit> hit = physics->raycast({origin, dir}, left);
            if (!hit) return false;
            eng::GameObject& object = hit->collider->gameObject();
            if (ownLine(object)) {
                // Just inside a face a ray still meets the shape (its collision margin), so
                // the ray goes on from where it leaves the shape's bounds.
                const float skip =
                    std::max(hit->distance, exitDistance(*hit->collider, origin, dir)) + kSkip;
                origin += dir * skip;
                left -= skip;
                if (!(left > 0.0f)) return false;
                continue;
            }
            auto* p = object.getComponent<Paintable>();
            if (!p || !p->accepting()) return false;  // something else is in the way
            mesh = p->drawnMesh();
            const detail::Surface surface = surfaceOf(*p, *mesh);
            // A mesh collider that takes its triangles from the MeshFilter numbers them as the
            // drawn mesh does, and its hit names the point on the drawn triangle, unless the
            // mesh moved since the last physics step or the collider cannot follow the
            // object's pose (a mirror). Any other shape only says which object. Then the
            // drawn surface is searched along the rest of the segment.
            const auto* meshCollider = dynamic_cast<const eng::MeshCollider*>(hit->collider);
            const auto* filter = object.getComponent<eng::MeshFilter>();
            if (meshCollider && !meshCollider->hasMesh() && filter && filter->sharedMesh == mesh &&
                hit->triangleIndex >= 0 && hit->triangleIndex < surface.triangleCount()) {
                at = surface.at(hit->triangleIndex, hit->barycentric);
                if (glm::length(at->point - hit->point) > kSameTriangleSlack) at.reset();
            }
            if (!at) at = surface.firstCrossing(origin, origin + dir * left);
            target = p;
        }
    } else {
        // No world to ask: the nearest crossing among the paintables, nothing in the way.
        float best = std::numeric_limits<float>::infinity();
        for (Paintable* p : eng::EnabledList<Paintable>::of(runtime()).items()) {
            if (!p->accepting()) continue;
            std::shared_ptr<eng::Mesh> m = p->drawnMesh();
            const std::optional<detail::SurfacePoint> hit =
                surfaceOf(*p, *m).firstCrossing(from, to);
            if (hit && hit->distance < best) {
                best = hit->distance;
                target = p;
                mesh = std::move(m);
                at = hit;
            }
        }
    }
    // Paint lands on the outside: a segment leaving the surface from within paints nothing.
    if (!target || !at || !(glm::dot(at->normal, dir) < 0.0f)) return false;
    const int covered = target->paint(surfaceOf(*target, *mesh), *at, radius, color, hardness_);
    if (covered > 0) ++stamps_;
    return covered > 0;
}

int Painter::paintAround(const glm::vec3& centre, float radius) {
    if (!(radius > 0.0f) || !std::isfinite(centre.x + centre.y + centre.z)) return 0;
    int landed = 0;
    for (Paintable* p : eng::EnabledList<Paintable>::of(runtime()).items()) {
        if (!p->accepting()) continue;
        if (squaredDistance(p->renderer()->bounds(), centre) > radius * radius) continue;
        const std::shared_ptr<eng::Mesh> mesh = p->drawnMesh();
        const detail::Surface surface = surfaceOf(*p, *mesh);
        const std::optional<detail::SurfacePoint> at = surface.nearest(centre, radius);
        if (!at) continue;
        // The sphere cuts the surface in a circle of this radius (exact on a flat surface).
        const float cut = std::sqrt(std::max(radius * radius - at->distance * at->distance, 0.0f));
        if (p->paint(surface, *at, cut, color, hardness_) > 0) ++landed;
    }
    stamps_ += landed;
    return landed;
}

void Painter::reflect(eng::Reflect<Painter>& r) {
    r.field("color", &Painter::color)
        .property("radius", &Painter::radius, &Painter::setRadius)
        .property("hardness", &Painter::hardness, &Painter::setHardness)
        .property("spacing", &Painter::spacing, &Painter::setSpacing)
        .property("maxStampsPerFrame", &Painter::maxStampsPerFrame, &Painter::setMaxStampsPerFrame)
        .readOnly("stamps", &Painter::stamps);
}

}  // namespace kits::paint
