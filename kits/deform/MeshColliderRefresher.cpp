/*
 * Copies the drawn mesh's vertices, triangles and uvs into the object's MeshCollider. start()
 * makes the first copy, and lateUpdate() compares the drawn mesh with the one remembered from the
 * last copy, calling refresh() when they differ. A missing collider or mesh is logged once per
 * component and the refresh is skipped.
 */
#include "kits/deform/MeshColliderRefresher.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace kits::deform {

void MeshColliderRefresher::reflect(eng::Reflect<MeshColliderRefresher>& r) {
    r.field("followRevisions", &MeshColliderRefresher::followRevisions)
        .readOnly("refreshes", &MeshColliderRefresher::refreshes)
        .method("refresh", &MeshColliderRefresher::refresh);
}

std::shared_ptr<eng::Mesh> MeshColliderRefresher::drawnMesh() const {
    // The renderer's mesh wins when it has one; otherwise the filter's shared mesh is used, which
    // may be null.
    if (const auto* renderer = gameObject().getComponent<eng::Renderer>()) {
        if (auto mesh = renderer->drawnMesh()) return mesh;
    }
    const auto* filter = gameObject().getComponent<eng::MeshFilter>();
    return filter ? filter->sharedMesh : nullptr;
}

void MeshColliderRefresher::refresh() {
    auto* collider = gameObject().getComponent<eng::MeshCollider>();
    if (!collider) {
        if (!saidNoCollider_) {
            runtime().log().error("MeshColliderRefresher on " + gameObject().path() +
                                  ": no MeshCollider to refresh");
            saidNoCollider_ = true;
        }
        return;
    }
    const auto mesh = drawnMesh();
    if (!mesh) {
        if (!saidNoMesh_) {
            runtime().log().error("MeshColliderRefresher on " + gameObject().path() +
                                  ": no drawn mesh to give its collider");
            saidNoMesh_ = true;
        }
        return;
    }
    std::vector<unsigned> indices(mesh->triangles().begin(), mesh->triangles().end());
    collider->setMesh(mesh->vertices(), std::move(indices), mesh->uvs());
    // Recorded only after a copy was made, so a refresh that failed is tried again next frame. The
    // pointer is weak, so it does not keep a replaced mesh alive.
    seen_ = mesh;
    seenRevision_ = mesh->revision();
    ++refreshes_;
}

void MeshColliderRefresher::start() {
    refresh();
}

void MeshColliderRefresher::lateUpdate() {
    if (!followRevisions) return;
    const auto mesh = drawnMesh();
    if (!mesh) return;  // said by refresh at start
    // Both tests are needed: a swapped mesh may carry the same revision number, and an edited one
    // keeps its pointer. An expired pointer locks to null and so counts as a change.
    if (mesh != seen_.lock() || mesh->revision() != seenRevision_) refresh();
}

}  // namespace kits::deform
