/*
 * Dents a mesh by moving vertices near a hit and heals it again. rest_ holds the undamaged
 * vertices and current_ the dented ones, index for index. Hits pass through ready(), are turned
 * into local space and reach damageLocal(); repair() and restore() bring current_ back toward
 * rest_. Each of these ends in write(), which recomputes damage_ and updates the mesh, so any new
 * code that changes current_ must call it too.
 */
#include "kits/deform/MeshDamage.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace kits::deform {

namespace {
bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void MeshDamage::reflect(eng::Reflect<MeshDamage>& r) {
    r.field("radius", &MeshDamage::radius)
        .field("maxDeformation", &MeshDamage::maxDeformation)
        .field("dentDepth", &MeshDamage::dentDepth)
        .readOnly("damage", &MeshDamage::damage)
        .readOnly("damaged", &MeshDamage::damaged)
        .readOnly("hits", &MeshDamage::hits)
        .method("damageAt", &MeshDamage::damageAt)
        .method("repair", &MeshDamage::repair)
        .method("restore", &MeshDamage::restore);
}

void MeshDamage::start() {
    ready();
}

bool MeshDamage::ready() {
    // The lookup happens once, on the first call from any entry point, so a hit may arrive before
    // start(). A failed lookup is not repeated: a mesh added later is not picked up.
    if (!tried_) {
        tried_ = true;
        mesh_ = ownMeshOf(gameObject());
        if (!mesh_) {
            runtime().log().error("MeshDamage on " + gameObject().path() +
                                  ": no mesh to damage (it needs a MeshFilter or a "
                                  "SkinnedMeshRenderer with a mesh); it stays idle");
            return false;
        }
        rest_ = mesh_->vertices();
        current_ = rest_;
        writer_.build(rest_, mesh_->normals());
    }
    if (!mesh_) return false;
    // The loops index rest_ and current_ together and hand them to the mesh, so the counts must
    // agree.
    if (static_cast<std::size_t>(mesh_->vertexCount()) == rest_.size()) return true;
    if (!saidBroken_) {
        runtime().log().error("MeshDamage on " + gameObject().path() +
                              ": the mesh's vertex count changed under it; it stops");
        saidBroken_ = true;
    }
    return false;
}

void MeshDamage::addDamage(const glm::vec3& worldPoint, const glm::vec3& worldDisplacement) {
    if (!isActiveAndEnabled()) return;
    if (!finite(worldPoint) || !finite(worldDisplacement)) {
        runtime().log().error("MeshDamage on " + gameObject().path() +
                              ": a hit that is not finite is ignored");
        return;
    }
    if (!ready()) return;
    const eng::Transform& t = transform();
    // The displacement is a vector: the inverse matrix's linear part carries scale and turn.
    const glm::vec3 local = glm::mat3(t.worldToLocalMatrix()) * worldDisplacement;
    damageLocal(t.inverseTransformPoint(worldPoint), local);
}

void MeshDamage::damageAt(glm::vec3 worldPoint) {
    if (!isActiveAndEnabled()) return;
    if (!finite(worldPoint)) {
        runtime().log().error("MeshDamage on " + gameObject().path() +
                              ": a hit that is not finite is ignored");
        return;
    }
    if (!ready()) return;
    const glm::vec3 point = transform().inverseTransformPoint(worldPoint);
    const float length = glm::length(point);
    // At the origin itself there is no inward direction: nothing to dent toward.
    if (!(length > 1e-6f)) return;
    // The dent points at the local origin: a hit at (0, 2, 0) with dentDepth 0.1 pushes by (0,
    // -0.1, 0).
    damageLocal(point, -point / length * dentDepth);
}

void MeshDamage::damageLocal(const glm::vec3& point, const glm::vec3& displacement) {
    // Checked again in local space, since the transform or dentDepth can turn finite input into
    // something that is not.
    if (!(radius > 0.0f) || !finite(point) || !finite(displacement)) return;
    const float cap = std::max(maxDeformation, 0.0f);
    const float r2 = radius * radius;
    bool moved = false;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        // Distance is taken from the vertex where it is now, not at rest, so earlier dents affect
        // what a hit reaches.
        const glm::vec3 toVertex = current_[i] - point;
        const float d2 = glm::dot(toVertex, toVertex);
        if (d2 >= r2) continue;
        // (1 - t²)²: full at the point, smooth to nothing at the edge, no crease at either.
        const float k = 1.0f - d2 / r2;
        glm::vec3 offset = current_[i] + displacement * (k * k) - rest_[i];
        const float length = glm::length(offset);
        // The cap limits the total offset from rest, not one hit: at cap 0.2, an offset of 0.15
        // pushed 0.1 further the same way is scaled from 0.25 back to 0.2. A length above the cap
        // is above zero, so the division holds.
        if (length > cap) offset *= cap / length;
        const glm::vec3 next = rest_[i] + offset;
        if (next != current_[i]) {
            current_[i] = next;
            moved = true;
        }
    }
    if (!moved) return;
    ++hits_;
    write();
}

void MeshDamage::repair(float speed) {
    if (!(speed > 0.0f) || !std::isfinite(speed) || !ready() || damage_ == 0.0f) return;
    // One call heals one fixed step's worth: speed 0.5 at a step of 0.02 s moves each vertex 0.01
    // toward rest.
    const float step = speed * runtime().time().fixedDeltaTime;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        const glm::vec3 offset = current_[i] - rest_[i];
        const float length = glm::length(offset);
        // Snapping to the exact rest position lets damage_ reach exactly zero, which ends the
        // repair; it also keeps a zero length out of the division.
        current_[i] = length <= step ? rest_[i] : current_[i] - offset * (step / length);
    }
    write();
}

void MeshDamage::restore() {
    if (!ready() || damage_ == 0.0f) return;
    std::copy(rest_.begin(), rest_.end(), current_.begin());
    write();
}

void MeshDamage::write() {
    float worst = 0.0f;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        worst = std::max(worst, glm::length(current_[i] - rest_[i]));
    }
    damage_ = worst;
    // The exact comparison works because healed vertices are copies of rest_, not values that
    // merely come close.
    if (damage_ == 0.0f) {
        writer_.writeRest(*mesh_, rest_);
    } else {
        writer_.write(*mesh_, current_);
    }
}

}  // namespace kits::deform
