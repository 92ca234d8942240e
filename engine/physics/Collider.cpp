// Collider settings and their hand-over to the world; every Bullet detail lives in Physics.cpp.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

namespace eng {

// Without a Physics module physics_ stays null: the setters then only store their values, and
// bounds still works.
void Collider::onEnable() {
    if (Physics* world = runtime().findModule<Physics>()) world->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

// A collider still waiting for its first build is left alone by rebuildCollider, since that build
// reads the settings as they are then; one already built is placed again at once.
void Collider::shapeChanged() {
    if (physics_) physics_->rebuildCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& center) {
    center_ = center;
    shapeChanged();
}

// bodyOf builds whatever is pending first, so the answer holds even for a collider enabled a
// moment ago.
Rigidbody* Collider::attachedRigidbody() const {
    return physics_ ? physics_->bodyOf(*this) : nullptr;
}

// Finds a box in local space, then wraps its eight transformed corners. Under a rotation the
// result encloses that box, not the shape tightly: a unit cube turned 45 degrees about Y measures
// about 1.41 along X and Z.
ColliderBounds Collider::bounds() const {
    const ShapeDesc d = shapeDesc();
    glm::vec3 lo = d.center - d.size * 0.5f;
    glm::vec3 hi = d.center + d.size * 0.5f;
    switch (d.kind) {
        case ShapeDesc::Kind::Box:
            break;
        case ShapeDesc::Kind::Sphere:
            lo = d.center - glm::vec3(d.radius);
            hi = d.center + glm::vec3(d.radius);
            break;
        case ShapeDesc::Kind::Capsule: {
            glm::vec3 half(d.radius);
            // The half length never falls below the radius: radius 0.5 with height 2 gives 1.0,
            // but with height 0.6 it gives 0.5, the box of a sphere.
            half[std::clamp(d.direction, 0, 2)] = std::max(d.radius, d.height * 0.5f);
            lo = d.center - half;
            hi = d.center + half;
            break;
        }
        case ShapeDesc::Kind::Mesh: {
            const auto* mesh = dynamic_cast<const MeshCollider*>(this);
            if (mesh && mesh->hasMesh()) {
                // Starts from a real vertex, as starting from zero would pull the origin into the
                // box. Without a mesh, the default unit box around the centre, set before the
                // switch, stays.
                lo = hi = mesh->vertices().front();
                for (const glm::vec3& v : mesh->vertices()) {
                    lo = glm::min(lo, v);
                    hi = glm::max(hi, v);
                }
            }
            break;
        }
    }
    const glm::mat4 m = transform().localToWorldMatrix();
    ColliderBounds out;
    // The bits of i pick the low or high side of each axis: 5, binary 101, takes hi.x, lo.y and
    // hi.z. The first corner replaces the zeros in out, which would otherwise count as a point.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const glm::vec3 w(m * glm::vec4(corner, 1.0f));
        out.min = i == 0 ? w : glm::min(out.min, w);
        out.max = i == 0 ? w : glm::max(out.max, w);
    }
    return out;
}

void BoxCollider::setSize(const glm::vec3& size) {
    size_ = size;
    shapeChanged();
}

ShapeDesc BoxCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center();
    d.size = size_;
    return d;
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

ShapeDesc SphereCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center();
    d.radius = radius_;
    return d;
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    shapeChanged();
}

ShapeDesc CapsuleCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center();
    d.radius = radius_;
    d.height = height_;
    // Clamped here as well as in the setter, because a write through reflection can bypass
    // setDirection.
    d.direction = std::clamp(direction_, 0, 2);
    return d;
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<unsigned> indices,
                           std::vector<glm::vec2> uvs) {
    // Indices past the vertices would read out of bounds inside the world; drop whole
    // triangles that have one rather than refuse the mesh.
    std::vector<unsigned> kept;
    kept.reserve(indices.size());
    // The bound also leaves out an incomplete last triangle: 8 indices give two triangles and the
    // last two are dropped.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < vertices.size() && indices[i + 1] < vertices.size() &&
            indices[i + 2] < vertices.size()) {
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
        }
    }
    // This and the index filter come before the comparison below, so the same input given twice
    // counts as unchanged even if parts of it were dropped.
    if (uvs.size() != vertices.size()) uvs.clear();
    // The same mesh again (a refresh that found nothing new) keeps the shape: a rebuild would
    // drop every contact on it and cost a new tree of its triangles.
    if (kept == indices_ && vertices == vertices_ && uvs == uvs_) return;
    vertices_ = std::move(vertices);
    indices_ = std::move(kept);
    uvs_ = std::move(uvs);
    // ShapeDesc holds no vertices, so this number is what makes two descriptions differ when just
    // the geometry changed. It must rise before shapeChanged, whose rebuild may read it.
    ++meshRevision_;
    shapeChanged();
}

ShapeDesc MeshCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.center = center();
    d.convex = convex_;
    d.meshRevision = meshRevision_;
    return d;
}

}  // namespace eng
