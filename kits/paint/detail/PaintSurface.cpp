/*
 * Finds where a point or a segment meets a mesh placed by a world matrix, walking its triangles
 * one by one. The constructor derives the normal matrix, the smallest axis scale and the flags
 * that the queries share. The nearest and first-crossing queries reject by the mesh's bounds in
 * local space, keep the best triangle with its corner weights, let at() turn those into a world
 * point, normal and uv, and then fill in the distance. metric() stands apart: it relates uv
 * offsets to world lengths on one triangle.
 */
#include "kits/paint/detail/PaintSurface.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Triangle.h"
#include "engine/render/Mesh.h"

namespace kits::paint::detail {

namespace {

/// Whether the segment from `o` along `d` (t in 0..1) can meet the box grown by `pad`.
bool segmentMeetsBox(const glm::vec3& o, const glm::vec3& d, const glm::vec3& lo,
                     const glm::vec3& hi) {
    // t0..t1 is the part of the segment inside the slabs handled so far; once it is empty the box
    // is missed. On one axis, a start of 0, a direction of 4 and a box of 1..3 narrow it to
    // 0.25..0.75.
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the start alone decides.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

Surface::Surface(const eng::Mesh& mesh, const glm::mat4& model, const glm::mat4& inverseModel)
    : mesh_(mesh), model_(model), inverse_(inverseModel) {
    const glm::mat3 linear(model);
    normalMatrix_ = glm::transpose(glm::mat3(inverseModel));
    // Each column of the matrix is a local axis in the world, so its length is that axis's scale.
    minScale_ = std::min({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    triangleCount_ = static_cast<int>(mesh.triangles().size() / 3);
    // A zero scale is refused because nearest() divides by it. at() and metric() read the uvs
    // without testing this flag, so it must hold before they are called.
    paintable_ = triangleCount_ > 0 && mesh.uvs().size() == mesh.vertices().size() &&
                 minScale_ > 0.0f && std::isfinite(minScale_);
    hasNormals_ = mesh.normals().size() == mesh.vertices().size();
}

glm::vec3 Surface::world(std::uint32_t vertex) const {
    return glm::vec3(model_ * glm::vec4(mesh_.vertices()[vertex], 1.0f));
}

// Blends the corners in local space and maps the result once, which gives the same point as
// blending the world corners. The distance stays 0 here; the queries set it.
SurfacePoint Surface::at(int triangle, const glm::vec3& w) const {
    const auto& ix = mesh_.triangles();
    const auto& v = mesh_.vertices();
    const auto& uv = mesh_.uvs();
    const std::size_t i = std::size_t(triangle) * 3;
    const std::uint32_t a = ix[i], b = ix[i + 1], c = ix[i + 2];
    SurfacePoint s;
    s.triangle = triangle;
    s.weights = w;
    s.point = glm::vec3(model_ * glm::vec4(v[a] * w.x + v[b] * w.y + v[c] * w.z, 1.0f));
    s.uv = uv[a] * w.x + uv[b] * w.y + uv[c] * w.z;
    // Normals go through the inverse transpose, which also turns them right on a mirrored
    // object; a mesh without normals uses its face's, outward for clockwise corners.
    const auto& n = mesh_.normals();
    const glm::vec3 local =
        hasNormals_ ? n[a] * w.x + n[b] * w.y + n[c] * w.z : glm::cross(v[b] - v[a], v[c] - v[a]);
    const glm::vec3 world = normalMatrix_ * local;
    const float len = glm::length(world);
    // Opposed corner normals or a triangle without area can leave no direction; up stands in for
    // it, which avoids dividing by zero.
    s.normal = len > 1e-12f ? world / len : glm::vec3(0, 1, 0);
    return s;
}

std::optional<SurfacePoint> Surface::nearest(const glm::vec3& point, float maxDistance) const {
    if (!paintable_ || !(maxDistance >= 0.0f)) return std::nullopt;
    // Triangles are culled in local space, where no point of the mesh within maxDistance (in
    // the world) can be farther than maxDistance / the smallest scale.
    const glm::vec3 lc(inverse_ * glm::vec4(point, 1.0f));
    // With a smallest scale of 0.5, a limit of 0.05 m reaches 0.1 local units.
    const float reach = maxDistance / minScale_;
    const eng::Bounds& bounds = mesh_.bounds();
    const glm::vec3 lo = bounds.min() - reach, hi = bounds.max() + reach;
    for (int i = 0; i < 3; ++i) {
        if (lc[i] < lo[i] || lc[i] > hi[i]) return std::nullopt;
    }
    const auto& ix = mesh_.triangles();
    const auto& v = mesh_.vertices();
    // Starts at the squared limit, so farther triangles never qualify. The first match may equal
    // it, which lets a limit of 0 still find a surface that holds the point.
    float best = maxDistance * maxDistance;
    int bestTriangle = -1;
    glm::vec3 bestWeights{1, 0, 0};
    for (int t = 0; t < triangleCount_; ++t) {
        const std::size_t i = std::size_t(t) * 3;
        const glm::vec3 &a = v[ix[i]], &b = v[ix[i + 1]], &c = v[ix[i + 2]];
        // Tests the triangle's own local box grown by the reach, which spares most distant
        // triangles the three matrix products below.
        bool far = false;
        for (int k = 0; k < 3 && !far; ++k) {
            far = std::min({a[k], b[k], c[k]}) > lc[k] + reach ||
                  std::max({a[k], b[k], c[k]}) < lc[k] - reach;
        }
        if (far) continue;
        // Distances are compared in the world because an uneven scale can change which point is
        // nearest.
        const glm::vec3 wa = world(ix[i]), wb = world(ix[i + 1]), wc = world(ix[i + 2]);
        const glm::vec3 w = eng::nearestWeights(point, wa, wb, wc);
        const glm::vec3 d = wa * w.x + wb * w.y + wc * w.z - point;
        const float d2 = glm::dot(d, d);
        // The first of equally near triangles wins, so a run is the same every time.
        if (d2 < best || (bestTriangle < 0 && d2 <= best)) {
            best = d2;
            bestTriangle = t;
            bestWeights = w;
        }
    }
    if (bestTriangle < 0) return std::nullopt;
    SurfacePoint s = at(bestTriangle, bestWeights);
    s.distance = std::sqrt(best);
    return s;
}

std::optional<SurfacePoint> Surface::firstCrossing(const glm::vec3& from,
                                                   const glm::vec3& to) const {
    if (!paintable_) return std::nullopt;
    // A point's weights do not change through an affine map, so the test runs in local space.
    const glm::vec3 o(inverse_ * glm::vec4(from, 1.0f));
    const glm::vec3 d = glm::vec3(inverse_ * glm::vec4(to, 1.0f)) - o;
    const eng::Bounds& bounds = mesh_.bounds();
    const glm::vec3 pad(1e-4f);
    if (!segmentMeetsBox(o, d, bounds.min() - pad, bounds.max() + pad)) return std::nullopt;
    const auto& ix = mesh_.triangles();
    const auto& v = mesh_.vertices();
    // Past the end of the segment, so any accepted hit (0..1) beats it; on a tie the lower
    // triangle index stays.
    float bestT = 2.0f;
    int bestTriangle = -1;
    glm::vec3 bestWeights{1, 0, 0};
    for (int t = 0; t < triangleCount_; ++t) {
        // Möller and Trumbore, both sides.
        const std::size_t i = std::size_t(t) * 3;
        const glm::vec3 &a = v[ix[i]], &b = v[ix[i + 1]], &c = v[ix[i + 2]];
        const glm::vec3 e1 = b - a, e2 = c - a;
        const glm::vec3 p = glm::cross(d, e2);
        const float det = glm::dot(e1, p);
        // The segment runs parallel to the triangle, or the triangle has no area. Only the size of
        // the determinant counts, so back faces are hit too; paintAlong turns those down by the
        // normal.
        if (std::abs(det) < 1e-20f) continue;
        const float inv = 1.0f / det;
        const glm::vec3 s = o - a;
        const float u = glm::dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        const glm::vec3 q = glm::cross(s, e1);
        const float w = glm::dot(d, q) * inv;
        if (w < 0.0f || u + w > 1.0f) continue;
        // The direction is not normalised, so this is a share of the segment, not a length.
        const float hit = glm::dot(e2, q) * inv;
        if (hit < 0.0f || hit > 1.0f || !(hit < bestT)) continue;
        bestT = hit;
        bestTriangle = t;
        // u belongs to the second corner and w to the third; the first takes the rest, so u = 0.25
        // and w = 0.25 give (0.5, 0.25, 0.25).
        bestWeights = {1.0f - u - w, u, w};
    }
    if (bestTriangle < 0) return std::nullopt;
    SurfacePoint s = at(bestTriangle, bestWeights);
    // The share is the same in the world: 0.25 of a 2 m segment is 0.5 m.
    s.distance = bestT * glm::length(to - from);
    return s;
}

std::optional<glm::mat2> Surface::metric(int triangle) const {
    const auto& ix = mesh_.triangles();
    const auto& uv = mesh_.uvs();
    const std::size_t i = std::size_t(triangle) * 3;
    const glm::vec3 a = world(ix[i]), b = world(ix[i + 1]), c = world(ix[i + 2]);
    const glm::vec2 ta = uv[ix[i]], tb = uv[ix[i + 1]], tc = uv[ix[i + 2]];
    const glm::vec3 e1 = b - a, e2 = c - a;
    const glm::vec2 d1 = tb - ta, d2 = tc - ta;
    const float det = d1.x * d2.y - d2.x * d1.y;
    // Written as negated comparisons so that NaN is refused as well. The uv determinant may be
    // negative, as on mirrored uvs; its sign carries through the division.
    if (!(std::abs(det) > 1e-12f) || !(glm::length(glm::cross(e1, e2)) > 1e-12f)) {
        return std::nullopt;
    }
    // J = [e1 e2] [d1 d2]^-1: how far the surface moves per unit of u and of v.
    const glm::vec3 ju = (e1 * d2.y - e2 * d1.y) / det;
    const glm::vec3 jv = (e2 * d1.x - e1 * d2.x) / det;
    const float uv2 = glm::dot(ju, jv);
    // For an offset x in uv, x·g·x is the squared world length. World edges of 2 m and 3 m at
    // right angles, mapped to uv edges (1, 0) and (0, 1), give 4 and 9 on the diagonal and 0 off
    // it, so an offset of (0.1, 0) measures sqrt(0.04) = 0.2 m.
    glm::mat2 g(glm::dot(ju, ju), uv2, uv2, glm::dot(jv, jv));
    if (!std::isfinite(g[0][0]) || !std::isfinite(g[1][1]) || !std::isfinite(uv2)) {
        return std::nullopt;
    }
    return g;
}

}  // namespace kits::paint::detail
