/*
 * Stores geometry, checks whatever is put into it, and mixes blend shapes on demand. Positions
 * come first: normals, uvs, triangles and shape deltas are measured against the current vertex
 * count, and a new count throws them away. Changes bump a revision counter, and the bounds are
 * measured lazily by comparing their own revision with it. Baking never touches the stored arrays;
 * it copies them out and adds the weighted deltas to the copy.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace eng {

bool Bounds::contains(const glm::vec3& p, float slack) const {
    const glm::vec3 lo = min() - slack, hi = max() + slack;
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

void Bounds::encapsulate(const glm::vec3& p) {
    // A default Bounds is a point at the origin, not an empty box, so growing from one keeps the
    // origin inside. Start from the first point instead when that matters.
    const glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

std::vector<glm::vec3> computeNormals(std::span<const glm::vec3> vertices,
                                      std::span<const std::uint32_t> triangles) {
    std::vector<glm::vec3> normals(vertices.size(), glm::vec3(0.0f));
    // Indices are used unchecked, so they must be below the vertex count; one or two left over at
    // the end are ignored.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Clockwise seen from the front in a left-handed frame: (b - a) x (c - a) faces out.
        // Its length is twice the area, which weights big triangles more.
        const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex no triangle uses, or one whose triangles have no area, sums to zero and gets
        // straight up instead of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    return normals;
}

void Mesh::setVertices(std::vector<glm::vec3> vertices) {
    // Only the count is compared. With an equal count everything else stays, including normals
    // made for the old positions, so call recalculateNormals() if the shape changed.
    if (vertices.size() != vertices_.size()) {
        normals_.clear();
        uvs_.clear();
        triangles_.clear();
        subMeshes_.clear();
        blendShapes_.clear();
        topologyChanged();
    }
    vertices_ = std::move(vertices);
    changed();
}

void Mesh::setNormals(std::vector<glm::vec3> normals) {
    if (normals.size() != vertices_.size()) return;
    normals_ = std::move(normals);
    changed();
}

void Mesh::setUvs(std::vector<glm::vec2> uvs) {
    if (uvs.size() != vertices_.size()) return;
    uvs_ = std::move(uvs);
    changed();
}

bool Mesh::setTriangles(std::vector<std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) return false;
    for (auto i : triangles) {
        if (i >= vertices_.size()) return false;
    }
    triangles_ = std::move(triangles);
    subMeshes_.clear();
    topologyChanged();
    return true;
}

void Mesh::recalculateNormals() {
    normals_ = computeNormals(vertices_, triangles_);
    changed();
}

void Mesh::recalculateBounds() {
    measureBounds();
}

void Mesh::measureBounds() const {
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        glm::vec3 lo = vertices_.front(), hi = vertices_.front();
        for (const auto& v : vertices_) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    boundsRevision_ = revision_;
}

const Bounds& Mesh::bounds() const {
    // Const readers may land here and write the mutable cache, so the first read after a change is
    // not a pure read.
    if (boundsRevision_ != revision_) measureBounds();
    return bounds_;
}

std::span<glm::vec3> Mesh::editVertices() {
    // The bump happens now, not when the span is written. Finish writing before bounds() or
    // anything else that compares revisions looks at the mesh, and call this again for the next
    // round of writes.
    changed();
    return vertices_;
}

std::span<glm::vec3> Mesh::editNormals() {
    changed();
    return normals_;
}

std::span<glm::vec2> Mesh::editUvs() {
    changed();
    return uvs_;
}

int Mesh::subMeshCount() const {
    return subMeshes_.empty() ? 1 : static_cast<int>(subMeshes_.size());
}

SubMesh Mesh::subMesh(int i) const {
    if (subMeshes_.empty()) {
        return i == 0 ? SubMesh{0, static_cast<std::uint32_t>(triangles_.size())} : SubMesh{};
    }
    if (i < 0 || i >= static_cast<int>(subMeshes_.size())) return {};
    return subMeshes_[static_cast<std::size_t>(i)];
}

bool Mesh::setSubMeshes(std::vector<SubMesh> ranges) {
    for (const SubMesh& r : ranges) {
        // Added in 64 bits so the sum cannot wrap: start 4294967295 with count 3 would come out as
        // 2 in 32 bits and pass the range test.
        const std::uint64_t end = std::uint64_t(r.indexStart) + r.indexCount;
        if (r.indexStart % 3 != 0 || r.indexCount % 3 != 0 || end > triangles_.size()) {
            return false;
        }
    }
    subMeshes_ = std::move(ranges);
    topologyChanged();
    return true;
}

std::shared_ptr<Mesh> Mesh::clone() const {
    auto copy = std::make_shared<Mesh>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

int Mesh::blendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < blendShapes_.size(); ++i) {
        if (blendShapes_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool Mesh::addBlendShape(BlendShape shape) {
    // bakeVertices() indexes the deltas without a check and relies on this test. Names are not
    // compared here, and blendShapeIndex() finds the first of two equal ones.
    if (shape.deltaVertices.size() != vertices_.size()) return false;
    if (!shape.deltaNormals.empty() && shape.deltaNormals.size() != vertices_.size()) return false;
    blendShapes_.push_back(std::move(shape));
    changed();
    return true;
}

void Mesh::clearBlendShapes() {
    if (blendShapes_.empty()) return;
    blendShapes_.clear();
    changed();
}

std::vector<glm::vec3> Mesh::bakeVertices(std::span<const float> weights) const {
    std::vector<glm::vec3> out(vertices_.size());
    bakeVertices(weights, out);
    return out;
}

void Mesh::bakeVertices(std::span<const float> weights, std::span<glm::vec3> out) const {
    // A shorter `out` gets only the first vertices; a longer one keeps its old contents past the
    // last vertex.
    const std::size_t count = std::min(out.size(), vertices_.size());
    std::copy_n(vertices_.begin(), count, out.begin());
    const std::size_t n = std::min(weights.size(), blendShapes_.size());
    for (std::size_t s = 0; s < n; ++s) {
        // Weight 50 gives k = 0.5. Shapes add up independently, each delta being taken from the
        // unbent mesh.
        const float k = weights[s] / 100.0f;
        if (k == 0.0f) continue;
        const auto& d = blendShapes_[s].deltaVertices;
        for (std::size_t i = 0; i < count; ++i) out[i] += d[i] * k;
    }
}

std::vector<glm::vec3> Mesh::bakeNormals(std::span<const float> weights) const {
    std::vector<glm::vec3> out(normals_.size());
    bakeNormals(weights, out);
    return out;
}

void Mesh::bakeNormals(std::span<const float> weights, std::span<glm::vec3> out) const {
    const std::size_t count = std::min(out.size(), normals_.size());
    std::copy_n(normals_.begin(), count, out.begin());
    const std::size_t n = std::min(weights.size(), blendShapes_.size());
    bool moved = false;
    for (std::size_t s = 0; s < n; ++s) {
        const float k = weights[s] / 100.0f;
        const auto& d = blendShapes_[s].deltaNormals;
        // Shapes without normal deltas are skipped, so they move vertices but leave the shading as
        // it was.
        if (k == 0.0f || d.size() != normals_.size()) continue;
        for (std::size_t i = 0; i < count; ++i) out[i] += d[i] * k;
        moved = true;
    }
    // Without any delta applied the stored normals come out exactly as they were set, even if they
    // are not of unit length.
    if (moved) {
        for (std::size_t i = 0; i < count; ++i) {
            const float len = glm::length(out[i]);
            if (len > 1e-12f) out[i] /= len;
        }
    }
}

}  // namespace eng
