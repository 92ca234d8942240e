#include "kits/deform/VertexWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "kits/deform/MeshColliderRefresher.h"

namespace kits::deform {

std::shared_ptr<eng::Mesh> ownMeshOf(eng::GameObject& object) {
    // Checked before asking for the copy, which would log an error of its own.
    if (auto* filter = object.getComponent<eng::MeshFilter>(); filter && filter->sharedMesh) {
        return filter->mesh();
    }
    if (auto* skin = object.getComponent<eng::SkinnedMeshRenderer>(); skin && skin->sharedMesh) {
        return skin->mesh();
    }
    return nullptr;
}

void keepColliderAtRest(eng::GameObject& object, const eng::Mesh& rest) {
    auto* collider = object.getComponent<eng::MeshCollider>();
    if (!collider || collider->hasMesh() || object.getComponent<MeshColliderRefresher>()) return;
    // The shape as drawn before the first dent: a skinned slime's with its blend weights baked.
    const auto* renderer = object.getComponent<eng::Renderer>();
    const std::shared_ptr<eng::Mesh> drawn = renderer ? renderer->drawnMesh() : nullptr;
    const eng::Mesh& shape = drawn ? *drawn : rest;
    std::vector<unsigned> indices(shape.triangles().begin(), shape.triangles().end());
    collider->setMesh(shape.vertices(), std::move(indices), shape.uvs());
}

namespace {
/// Places closer than this (mesh units) count as one, as the procedural meshes weld theirs.
constexpr float kWeldStep = 1e-4f;
}  // namespace

void VertexWriter::build(std::span<const glm::vec3> rest, std::span<const glm::vec3> restNormals) {
    const std::size_t n = rest.size();
    if (restNormals.size() == n) {
        restNormals_.assign(restNormals.begin(), restNormals.end());
    } else {
        restNormals_.clear();
    }
    group_.resize(n);
    sums_.assign(n, glm::vec3(0.0f));
    using Key = std::array<float, 3>;
    std::vector<Key> keys(n);
    std::vector<std::uint32_t> order;
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        group_[i] = static_cast<std::uint32_t>(i);
        const glm::vec3 q = glm::floor(rest[i] / kWeldStep + 0.5f);
        // A place that is not finite cannot be sorted; it stays a group of its own.
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) continue;
        keys[i] = {q.x, q.y, q.z};
        order.push_back(static_cast<std::uint32_t>(i));
    }
    // A sort of indices rather than a map: a slime of thousands of vertices is set up at the
    // start of its scene, where a map's nodes would cost more than the sort.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start + 1;
        while (end < order.size() && keys[order[end]] == keys[order[start]]) ++end;
        // The lowest index leads, so the table does not depend on the sort's tie order.
        std::uint32_t leader = order[start];
        for (std::size_t k = start; k < end; ++k) leader = std::min(leader, order[k]);
        for (std::size_t k = start; k < end; ++k) group_[order[k]] = leader;
        start = end;
    }
}

bool VertexWriter::write(eng::Mesh& mesh, std::span<const glm::vec3> positions) {
    const std::size_t n = group_.size();
    if (positions.size() != n || static_cast<std::size_t>(mesh.vertexCount()) != n) return false;
    std::span<glm::vec3> vertices = mesh.editVertices();
    std::copy(positions.begin(), positions.end(), vertices.begin());
    if (mesh.normals().size() != n) mesh.recalculateNormals();  // once: a mesh without normals
    std::span<glm::vec3> normals = mesh.editNormals();

    std::fill(sums_.begin(), sums_.end(), glm::vec3(0.0f));
    const auto& tris = mesh.triangles();
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const auto a = tris[t], b = tris[t + 1], c = tris[t + 2];
        // Clockwise seen from the front, left-handed: (b - a) x (c - a) faces out; its length
        // (twice the area) weights big triangles more, as Mesh::recalculateNormals does.
        const glm::vec3 f = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        sums_[group_[a]] += f;
        sums_[group_[b]] += f;
        sums_[group_[c]] += f;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (group_[i] != i) continue;  // one normal per place, shared by its vertices below
        const float length = glm::length(sums_[i]);
        sums_[i] = length > 1e-12f ? sums_[i] / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    for (std::size_t i = 0; i < n; ++i) normals[i] = sums_[group_[i]];
    return true;
}

bool VertexWriter::writeRest(eng::Mesh& mesh, std::span<const glm::vec3> rest) {
    if (restNormals_.size() != group_.size()) return write(mesh, rest);
    const std::size_t n = group_.size();
    if (rest.size() != n || static_cast<std::size_t>(mesh.vertexCount()) != n) return false;
    std::span<glm::vec3> vertices = mesh.editVertices();
    std::copy(rest.begin(), rest.end(), vertices.begin());
    std::span<glm::vec3> normals = mesh.editNormals();
    std::copy(restNormals_.begin(), restNormals_.end(), normals.begin());
    return true;
}

}  // namespace kits::deform
