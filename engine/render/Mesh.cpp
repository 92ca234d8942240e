#include "engine/render/Mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace eng {

bool Bounds::contains(const glm::vec3& p, float slack) const {
    const glm::vec3 lo = min() - slack, hi = max() + slack;
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

void Bounds::encapsulate(const glm::vec3& p) {
    const glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

std::vector<glm::vec3> computeNormals(std::span<const glm::vec3> vertices,
                                      std::span<const std::uint32_t> triangles) {
    std::vector<glm::vec3> normals(vertices.size(), glm::vec3(0.0f));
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
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    return normals;
}

void Mesh::setVertices(std::vector<glm::vec3> vertices) {
    if (vertices.size() != vertices_.size()) {
        normals_.clear();
        uvs_.clear();
        triangles_.clear();
        blendShapes_.clear();
    }
    vertices_ = std::move(vertices);
    recalculateBounds();
}

void Mesh::setNormals(std::vector<glm::vec3> normals) {
    if (normals.size() == vertices_.size()) normals_ = std::move(normals);
}

void Mesh::setUvs(std::vector<glm::vec2> uvs) {
    if (uvs.size() == vertices_.size()) uvs_ = std::move(uvs);
}

bool Mesh::setTriangles(std::vector<std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) return false;
    for (auto i : triangles) {
        if (i >= vertices_.size()) return false;
    }
    triangles_ = std::move(triangles);
    return true;
}

void Mesh::recalculateNormals() {
    normals_ = computeNormals(vertices_, triangles_);
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = vertices_.front(), hi = vertices_.front();
    for (const auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

int Mesh::blendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < blendShapes_.size(); ++i) {
        if (blendShapes_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool Mesh::addBlendShape(BlendShape shape) {
    if (shape.deltaVertices.size() != vertices_.size()) return false;
    if (!shape.deltaNormals.empty() && shape.deltaNormals.size() != vertices_.size()) return false;
    blendShapes_.push_back(std::move(shape));
    return true;
}

std::vector<glm::vec3> Mesh::bakeVertices(std::span<const float> weights) const {
    std::vector<glm::vec3> out = vertices_;
    const std::size_t n = std::min(weights.size(), blendShapes_.size());
    for (std::size_t s = 0; s < n; ++s) {
        const float k = weights[s] / 100.0f;
        if (k == 0.0f) continue;
        const auto& d = blendShapes_[s].deltaVertices;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] += d[i] * k;
    }
    return out;
}

std::vector<glm::vec3> Mesh::bakeNormals(std::span<const float> weights) const {
    std::vector<glm::vec3> out = normals_;
    const std::size_t n = std::min(weights.size(), blendShapes_.size());
    bool changed = false;
    for (std::size_t s = 0; s < n; ++s) {
        const float k = weights[s] / 100.0f;
        const auto& d = blendShapes_[s].deltaNormals;
        if (k == 0.0f || d.size() != out.size()) continue;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] += d[i] * k;
        changed = true;
    }
    if (changed) {
        for (auto& v : out) {
            const float len = glm::length(v);
            if (len > 1e-12f) v /= len;
        }
    }
    return out;
}

}  // namespace eng
