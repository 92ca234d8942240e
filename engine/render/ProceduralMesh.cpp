/*
 * Builds meshes from a few numbers and adds blend shapes computed from their geometry. Round
 * solids are drawn as a 2D profile and spun about Y by one lathe, while the plane and the box are
 * laid out as grids. Blend shapes move a copy of the finished vertices and store the differences,
 * so they work on any mesh with positions. The JSON reader at the end ties this together: it
 * limits the numbers, picks a builder, then adds the listed shapes to the result.
 */
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <map>
#include <tuple>

#include "engine/data/AssetDesc.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

/// A cross-section in the (r, y) half-plane, walked counterclockwise around the solid (bottom
/// to top on the outside), so that the lathe's faces look outward.
struct Profile {
    std::vector<glm::vec2> points;
    bool closed = false;

    void add(glm::vec2 p) {
        // Joined arcs and lines repeat their meeting point, and a zero-length piece adds nothing.
        // Dropping such repeats avoids rows of triangles without area and, at an open end, a zero
        // tangent that could not be normalised.
        if (points.empty() || glm::length(points.back() - p) > 1e-6f) points.push_back(p);
    }
    /// Arc about `centre` from `fromDeg` to `toDeg` (0 = +r, 90 = +y).
    void arc(glm::vec2 centre, float radius, float fromDeg, float toDeg, int steps) {
        // Gives steps + 1 points with both ends included, so `steps` must be at least 1. The first
        // point vanishes in add() when the profile already stands there.
        for (int i = 0; i <= steps; ++i) {
            const float a = glm::radians(fromDeg + (toDeg - fromDeg) * float(i) / float(steps));
            add(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    /// Straight to `to`, in `steps` pieces, so deformations have vertices to bend.
    void line(glm::vec2 to, int steps) {
        // Taken by value, because add() grows the vector and a reference to its last point could
        // dangle.
        const glm::vec2 from = points.empty() ? to : points.back();
        for (int i = 1; i <= steps; ++i) add(glm::mix(from, to, float(i) / float(steps)));
        if (points.empty()) add(to);
    }
};

void setGeometry(Mesh& mesh, std::vector<glm::vec3> v, std::vector<glm::vec3> n,
                 std::vector<glm::vec2> uv, std::vector<std::uint32_t> tris) {
    // Positions must go in first: the other setters check against the vertex count and would
    // refuse their data on a still empty mesh.
    mesh.setVertices(std::move(v));
    mesh.setNormals(std::move(n));
    mesh.setUvs(std::move(uv));
    mesh.setTriangles(std::move(tris));
}

/// Spins a profile about Y. Normals come from the profile's tangents, so a smooth profile
/// gives smooth shading without a seam.
std::shared_ptr<Mesh> lathe(const Profile& profile, int segments) {
    const auto& p = profile.points;
    // A closed profile gets its first row again at the end, as every row gets its first column
    // again: the places coincide but the texture coordinates are 1 instead of 0, so the texture
    // does not run backwards across the last strip.
    const std::size_t rows = p.size() + (profile.closed ? 1 : 0);
    const std::size_t cols = static_cast<std::size_t>(segments) + 1;
    std::vector<glm::vec2> normals2(p.size());
    std::vector<float> along(p.size() + 1, 0.0f);
    for (std::size_t i = 0; i < p.size(); ++i) {
        glm::vec2 prev, next;
        if (profile.closed) {
            prev = p[(i + p.size() - 1) % p.size()];
            next = p[(i + 1) % p.size()];
        } else {
            // An open end has one neighbour only, so the point stands in for the missing one and
            // the tangent is one-sided.
            prev = p[i == 0 ? 0 : i - 1];
            next = p[std::min(i + 1, p.size() - 1)];
        }
        const glm::vec2 t = next - prev;
        // Turns the tangent a quarter clockwise. A wall going up has t = (0, 1) and gets (1, 0),
        // away from the axis, which is why profiles must run bottom to top on the outside.
        normals2[i] = glm::normalize(glm::vec2(t.y, -t.x));
        // On the axis every column shares one point: its normal is straight up or down.
        if (p[i].x < 1e-6f) normals2[i] = {0.0f, normals2[i].y < 0 ? -1.0f : 1.0f};
        if (i > 0) along[i] = along[i - 1] + glm::length(p[i] - p[i - 1]);
    }
    // The extra entry is the length back to the first point, used by the repeated row of a closed
    // profile.
    along[p.size()] =
        along[p.size() - 1] + (profile.closed ? glm::length(p.front() - p.back()) : 0);
    // The last row's distance is the whole length, so v runs 0 to 1 evenly along the outline and
    // not per point; the floor avoids dividing by zero.
    const float total = std::max(along[rows - 1], 1e-6f);

    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    for (std::size_t i = 0; i < rows; ++i) {
        const glm::vec2 q = p[i % p.size()], qn = normals2[i % p.size()];
        for (std::size_t j = 0; j < cols; ++j) {
            const float a = 2.0f * kPi * float(j) / float(segments);
            // theta 0 faces +Z and grows toward +X, as a turn about +Y does here.
            const float s = std::sin(a), c = std::cos(a);
            v.emplace_back(q.x * s, q.y, q.x * c);
            n.emplace_back(qn.x * s, qn.y, qn.x * c);
            uv.emplace_back(float(j) / float(segments), along[i] / total);
        }
    }
    std::vector<std::uint32_t> tris;
    auto at = [&](std::size_t i, std::size_t j) {
        return static_cast<std::uint32_t>(i * cols + j);
    };
    for (std::size_t i = 0; i + 1 < rows; ++i) {
        // All columns of a row on the axis share one place. The triangle with two corners there
        // would have no area, so only the other half of each quad is made.
        const bool poleBelow = p[i % p.size()].x < 1e-6f;
        const bool poleAbove = p[(i + 1) % p.size()].x < 1e-6f;
        for (std::size_t j = 0; j + 1 < cols; ++j) {
            // Seen from outside at angle 0, c lies toward +X from a and b lies above it. (c - a) x
            // (b - a) is then X x Y = +Z, outward, as the winding rule wants.
            const auto a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            if (!poleBelow) tris.insert(tris.end(), {a, c, b});
            if (!poleAbove) tris.insert(tris.end(), {c, d, b});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    setGeometry(*mesh, std::move(v), std::move(n), std::move(uv), std::move(tris));
    return mesh;
}

/// Smooth normals that treat vertices at the same place as one (lathe seams, box edges), so
/// a deformed mesh shades without cracks.
std::vector<glm::vec3> weldedNormals(const std::vector<glm::vec3>& v,
                                     const std::vector<std::uint32_t>& tris) {
    std::vector<glm::vec3> raw(v.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        // Left unnormalised, so each face counts by its area in the sums below.
        const glm::vec3 f = glm::cross(v[tris[t + 1]] - v[tris[t]], v[tris[t + 2]] - v[tris[t]]);
        for (int k = 0; k < 3; ++k) raw[tris[t + k]] += f;
    }
    // Vertices at one place (a seam) share one normal: sorted by their place rounded to 1e-4,
    // each run of equal places is summed once. A sort of indices, not a map of nodes: meshes
    // are made at every scene load.
    using Key = std::tuple<long, long, long>;
    std::vector<Key> keys(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // An x of 0.50003 and one of 0.49998 both become 5000 and are welded, while two points
        // that close on either side of a rounding step stay apart.
        keys[i] = {std::lround(v[i].x * 1e4f), std::lround(v[i].y * 1e4f),
                   std::lround(v[i].z * 1e4f)};
    }
    std::vector<std::uint32_t> order(v.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // Stable: each group's sum adds its members in index order, on every standard library.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<glm::vec3> out(v.size());
    for (std::size_t start = 0; start < order.size();) {
        // The first comparison is of an index with itself, so a run holds at least one vertex and
        // the outer loop moves on.
        std::size_t end = start;
        glm::vec3 sum(0.0f);
        while (end < order.size() && keys[order[end]] == keys[order[start]])
            sum += raw[order[end++]];
        const float len = glm::length(sum);
        const glm::vec3 n = len > 1e-12f ? sum / len : glm::vec3(0, 1, 0);
        // Every vertex at the place gets the same normal, including those of different faces of a
        // sharp box, whose edges therefore count as smooth here.
        for (std::size_t k = start; k < end; ++k) out[order[k]] = n;
        start = end;
    }
    return out;
}

}  // namespace

namespace meshes {

std::shared_ptr<Mesh> sphere(float radius, int segments, int rings) {
    Profile p;
    // The arc has rings + 1 points, pole to pole. With 32 segments and 16 rings that is 17 rows of
    // 33 vertices, 561 in all, and 960 triangles: 1024 less one per segment at each pole.
    p.arc({0, 0}, radius, -90.0f, 90.0f, rings);
    return lathe(p, segments);
}

std::shared_ptr<Mesh> capsule(float radius, float height, int segments, int rings) {
    // Half the straight part, since `height` includes both caps: height 2 and radius 0.5 leave
    // 0.5. At twice the radius or less it is 0, the line adds no points and the result is a
    // sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const int cap = std::max(2, rings / 2);
    Profile p;
    p.arc({0, -half}, radius, -90.0f, 0.0f, cap);
    p.line({radius, half}, std::max(1, rings / 2));
    p.arc({0, half}, radius, 0.0f, 90.0f, cap);
    return lathe(p, segments);
}

std::shared_ptr<Mesh> cylinder(float radius, float height, float rounding, int segments,
                               int rings) {
    // Capped so that the two corner arcs fit across the radius and do not meet past the middle of
    // the side.
    const float h = height * 0.5f, e = std::min({rounding, radius, h});
    const int q = std::max(2, rings / 4), flat = std::max(1, rings / 4);
    Profile p;
    p.add({0, -h});
    p.line({radius - e, -h}, flat);
    // Without rounding the corner is a single profile point, and its normal is a blend of cap and
    // side instead of a hard edge.
    if (e > 0) p.arc({radius - e, -h + e}, e, -90.0f, 0.0f, q);
    p.line({radius, h - e}, std::max(1, rings / 2));
    if (e > 0) p.arc({radius - e, h - e}, e, 0.0f, 90.0f, q);
    p.line({0, h}, flat);
    return lathe(p, segments);
}

std::shared_ptr<Mesh> cone(float radius, float height, float rounding, int segments, int rings) {
    const float h = height * 0.5f;
    // The slant's outward normal in (r, y), and the circles of radius e tangent to the slant
    // and to the base (rim) or to the axis (tip).
    const glm::vec2 n = glm::normalize(glm::vec2(height, radius));
    // The angle at which the rim arc hands over to the slant and the tip arc takes it up. For
    // radius 0.5 and height 1, n is about (0.894, 0.447) and the angle about 26.6 degrees.
    const float slant = glm::degrees(std::atan2(n.y, n.x));
    // The rim circle's centre must stay off the axis even for a flat cone.
    const float e =
        std::min({rounding, radius * 0.45f, height * 0.45f, 0.9f * radius * n.x / (1.0f + n.y)});
    const int q = std::max(2, rings / 4), flat = std::max(1, rings / 4);
    Profile p;
    p.add({0, -h});
    if (e > 0) {
        // The centre lies e above the base and e inside the slant; solving for r gives this
        // formula. With radius 0.5, height 1 and e = 0.1, r is about 0.338. The last limit on e
        // keeps it at a tenth of the radius or more.
        const glm::vec2 rim(radius - e * (1.0f + n.y) / n.x, -h + e);
        p.line({rim.x, -h}, flat);
        p.arc(rim, e, -90.0f, slant, q);
        const glm::vec2 tip(0.0f, h - e / n.y);
        // The rim arc ended where its circle touches the slant, and this is where the tip circle
        // touches it, so the line runs along the slant and joins both arcs without a kink.
        p.line(tip + e * n, std::max(1, rings / 2));
        p.arc(tip, e, slant, 90.0f, q);
    } else {
        p.line({radius, -h}, flat);
        p.line({0, h}, std::max(1, rings / 2));
    }
    // Rounding an acute corner pulls the rim in and the tip down; stretch the profile back
    // so the cone keeps the radius and height it was asked for.
    glm::vec2 lo(0.0f, 1e30f), hi(0.0f, -1e30f);
    // Measured on the points themselves, because the arc need not place one exactly where its
    // circle is widest.
    for (const auto& q : p.points) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    for (auto& q : p.points) {
        // Radii scale from the axis, so points on it stay there and are still found as poles;
        // heights map onto -h to h. In the example above the widest r of about 0.438 becomes 0.5
        // again.
        q = {q.x * radius / hi.x, -h + (q.y - lo.y) * height / (hi.y - lo.y)};
    }
    return lathe(p, segments);
}

std::shared_ptr<Mesh> torus(float radius, float tubeRadius, int segments, int sides) {
    Profile p;
    p.closed = true;
    // Starts at the bottom of the tube and goes round the outside first. The last point stops one
    // step short of the first because the lathe closes the ring. The tube must be thinner than
    // `radius`, or the inner points reach the axis and are taken for poles.
    for (int i = 0; i < sides; ++i) {
        const float a = -0.5f * kPi + 2.0f * kPi * float(i) / float(sides);
        p.points.emplace_back(radius + tubeRadius * std::cos(a), tubeRadius * std::sin(a));
    }
    return lathe(p, segments);
}

std::shared_ptr<Mesh> plane(glm::vec2 size, int segments) {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tris;
    const int cols = segments + 1;
    for (int z = 0; z <= segments; ++z) {
        for (int x = 0; x <= segments; ++x) {
            const glm::vec2 t(float(x) / float(segments), float(z) / float(segments));
            // Centred on the origin in the XZ plane; u follows x and v follows z. 10 segments give
            // 121 vertices and 200 triangles.
            v.emplace_back((t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y);
            n.emplace_back(0, 1, 0);
            uv.push_back(t);
        }
    }
    for (int z = 0; z < segments; ++z) {
        for (int x = 0; x < segments; ++x) {
            // b is one step toward +Z and c one toward +X. Z x X is +Y, so a, b, c faces up.
            const auto a = std::uint32_t(z * cols + x), b = a + std::uint32_t(cols), c = a + 1,
                       d = b + 1;
            tris.insert(tris.end(), {a, b, c, b, d, c});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    setGeometry(*mesh, std::move(v), std::move(n), std::move(uv), std::move(tris));
    return mesh;
}

std::shared_ptr<Mesh> box(glm::vec3 size, float rounding, int segments) {
    const glm::vec3 half = size * 0.5f;
    const float r = std::min({rounding, half.x, half.y, half.z});
    // Rows for the half of the rounding each face covers, up to 45 degrees; the neighbouring face
    // covers the rest. A sharp box has none.
    const int k = r > 0 ? std::max(2, segments / 4) : 0;
    // Samples along one axis of a face: the flat middle evenly, the rounded ends at even
    // angles (u = inner + r tan(phi)), so the edges get as many rings as the middle needs.
    auto samples = [&](float h) {
        std::vector<float> s;
        const float inner = h - r;
        // Runs from the outer edge inward, so the samples come out in rising order. With h = 0.5,
        // r = 0.1 and k = 2 it gives -0.5 and about -0.441, and the flat middle then starts at
        // -0.4.
        for (int i = k; i >= 1; --i)
            s.push_back(-(inner + r * std::tan(glm::radians(45.0f * float(i) / float(k)))));
        for (int i = 0; i <= segments; ++i)
            s.push_back(-inner + 2.0f * inner * float(i) / float(segments));
        for (int i = 1; i <= k; ++i)
            s.push_back(inner + r * std::tan(glm::radians(45.0f * float(i) / float(k))));
        return s;
    };
    struct Face {
        glm::vec3 n, u, v;
    };
    // Each face has vertices of its own, so it gets the full 0 to 1 texture range and, without
    // rounding, its own flat normals.
    const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> tris;
    for (const Face& f : faces) {
        // Only `n` can point to the negative side, so only it needs abs; u and v are positive axes
        // and their dot products pick out the half size.
        const float hn = glm::dot(glm::abs(f.n), half), hu = glm::dot(f.u, half),
                    hv = glm::dot(f.v, half);
        const auto su = samples(hu), sv = samples(hv);
        // Where this face's indices start. With 8 segments and rounding an axis has 2 + 9 + 2 = 13
        // samples, so a face adds 169 vertices and the box has 1014.
        const auto base = static_cast<std::uint32_t>(v.size());
        for (float b : sv) {
            for (float a : su) {
                const glm::vec3 p = f.n * hn + f.u * a + f.v * b;
                // The point on the sharp box is pulled to the nearest point of an inner box
                // smaller by r, then pushed out by r in the direction it came from. On the flat
                // part this gives the same point back. With half size 0.5 and r = 0.1 the corner
                // (0.5, 0.5, 0.5) goes to 0.4 and out to about 0.458 on each axis. Neighbouring
                // faces agree along their shared edge in place and normal.
                const glm::vec3 inner = glm::clamp(p, -(half - r), half - r);
                const glm::vec3 d = p - inner;
                const float len = glm::length(d);
                // With r = 0 the point is its own nearest point and has no direction, so the face
                // normal is used.
                const glm::vec3 dir = len > 1e-9f ? d / len : f.n;
                v.push_back(inner + dir * r);
                n.push_back(dir);
                // Uses the position before rounding, which spans the full -hu to hu, so the
                // texture reaches 0 and 1 exactly at the face's border.
                uv.emplace_back(0.5f + a / (2.0f * hu), 0.5f + b / (2.0f * hv));
            }
        }
        const auto cols = static_cast<std::uint32_t>(su.size());
        // a -> b steps along v, a -> c along u; (v x u) must face out for clockwise fronts.
        const bool flip = glm::dot(glm::cross(f.v, f.u), f.n) < 0;
        for (std::uint32_t j = 0; j + 1 < sv.size(); ++j) {
            for (std::uint32_t i = 0; i + 1 < cols; ++i) {
                const auto a = base + j * cols + i, c = a + 1, b = a + cols, d = b + 1;
                // Not simply the negative faces: with the axes in the table, -X, -Y and +Z are
                // flipped, while +X, +Y and -Z are not.
                if (flip)
                    tris.insert(tris.end(), {a, c, b, b, c, d});
                else
                    tris.insert(tris.end(), {a, b, c, b, d, c});
            }
        }
    }
    auto mesh = std::make_shared<Mesh>();
    setGeometry(*mesh, std::move(v), std::move(n), std::move(uv), std::move(tris));
    return mesh;
}

}  // namespace meshes

void addProceduralBlendShape(Mesh& mesh, std::string name, BlendShapeKind kind, float amount) {
    // These bounds leave blend shapes out, so a new shape is measured on the unbent mesh and does
    // not depend on the ones added before it.
    const Bounds b = mesh.bounds();
    // A flat mesh such as the plane has no height; the floor prevents a division by zero and puts
    // all its points at t = 0.
    const float ymin = b.min().y, height = std::max(b.size().y, 1e-6f);
    const glm::vec2 centre(b.center.x, b.center.z);
    std::vector<glm::vec3> moved = mesh.vertices();
    for (auto& p : moved) {
        const float t = (p.y - ymin) / height;  // 0 at the bottom, 1 at the top
        glm::vec2 radial = glm::vec2(p.x, p.z) - centre;
        float y = p.y;
        switch (kind) {
            case BlendShapeKind::Squash:  // down onto the table, out to keep the volume
                y = ymin + (p.y - ymin) * (1.0f - amount);
                // Widening both horizontal axes by this factor multiplies the area by 1 / (1 -
                // amount): 0.4 leaves 0.6 of the height and makes the body about 1.29 times as
                // wide. The amount must stay below 1.
                radial *= 1.0f / std::sqrt(1.0f - amount);
                break;
            case BlendShapeKind::Stretch:
                y = ymin + (p.y - ymin) * (1.0f + amount);
                radial *= 1.0f / std::sqrt(1.0f + amount);
                break;
            case BlendShapeKind::Bulge: {
                // Runs from -1 at the bottom to 1 at the top, so 1 - m * m is 0 at both ends and 1
                // in the middle. Amount 0.3 makes the waist 1.3 times as wide, and -1 draws it in
                // to the axis.
                const float m = 2.0f * t - 1.0f;
                radial *= 1.0f + amount * (1.0f - m * m);
                break;
            }
            case BlendShapeKind::Twist: {
                // The amount is the top's turn in degrees, and the bottom stays put. Baking moves
                // vertices in straight lines, not along the turn: a twist of 180 at weight 50
                // brings the top ring onto the axis.
                const float a = glm::radians(amount * t);
                const float s = std::sin(a), c = std::cos(a);
                radial = {radial.x * c + radial.y * s, -radial.x * s + radial.y * c};
                break;
            }
            case BlendShapeKind::Melt:  // the top sags most, the foot spreads into a puddle
                // The height factor falls with t itself: at 0.6 the top ends at 0.4 of the height
                // and the middle at 0.35. The foot becomes 1.48 times as wide, and the top keeps
                // its width.
                y = ymin + (p.y - ymin) * (1.0f - amount * t);
                radial *= 1.0f + 0.8f * amount * (1.0f - t) * (1.0f - t);
                break;
            case BlendShapeKind::Pour: {  // the underside draws down into a narrowing stream
                const float low = 1.0f - t;
                // The cube keeps the pull near the bottom: at amount 1 the lowest points drop by
                // the full height but the middle by only an eighth. The narrowing stops growing at
                // amount 1, where the bottom keeps 0.3 of its width.
                y = p.y - amount * height * low * low * low;
                radial *= std::max(0.05f, 1.0f - 0.7f * std::min(amount, 1.0f) * low * low);
                break;
            }
            case BlendShapeKind::Flatten:
                y = ymin + (p.y - ymin) * (1.0f - amount);
                break;
        }
        p = {centre.x + radial.x, y, centre.y + radial.y};
    }
    BlendShape shape;
    shape.name = std::move(name);
    shape.deltaVertices.resize(moved.size());
    for (std::size_t i = 0; i < moved.size(); ++i)
        shape.deltaVertices[i] = moved[i] - mesh.vertices()[i];
    // Without matching normals or triangles the normal deltas stay empty, which baking reads as
    // unchanged normals.
    if (mesh.normals().size() == moved.size() && !mesh.triangles().empty()) {
        const auto bent = weldedNormals(moved, mesh.triangles());
        // Both sides are computed the same way, so the delta holds only what the bending did.
        // Subtracting the mesh's own normals would mix in their difference from welded ones, and
        // even a zero amount would then change the shading.
        const auto flat = weldedNormals(mesh.vertices(), mesh.triangles());
        shape.deltaNormals.resize(moved.size());
        for (std::size_t i = 0; i < moved.size(); ++i) shape.deltaNormals[i] = bent[i] - flat[i];
    }
    mesh.addBlendShape(std::move(shape));
}

Result<std::shared_ptr<Mesh>> meshFromDescription(const nlohmann::json& desc,
                                                  const std::string& where) {
    data::AssetDesc d(desc, where);
    // Tested by itself so that a description without a shape is an error and does not quietly
    // become the fallback sphere.
    if (!d.has("shape")) return Error{where + ", field shape: a mesh needs a shape"};
    const std::string shape = d.choice(
        "shape", "sphere", {"box", "sphere", "cylinder", "capsule", "cone", "torus", "plane"});
    constexpr float kBig = 1000.0f, kSmall = 0.001f;
    std::shared_ptr<Mesh> mesh;
    if (shape == "box") {
        const glm::vec3 size = d.vec3("size", {1, 1, 1}, kSmall, kBig);
        // Limit and default both follow from the size just read, so the size has to be read first.
        // A unit box allows rounding up to 0.5 and uses 0.15 if none is given.
        const float minHalf = std::min({size.x, size.y, size.z}) * 0.5f;
        const float rounding = d.number("rounding", minHalf * 0.3f, 0.0f, minHalf);
        mesh = meshes::box(size, rounding, d.integer("segments", 8, 1, 64));
    } else if (shape == "sphere") {
        mesh = meshes::sphere(d.number("radius", 0.5f, kSmall, kBig),
                              d.integer("segments", 32, 3, 256), d.integer("rings", 16, 2, 128));
    } else if (shape == "cylinder" || shape == "cone") {
        const float radius = d.number("radius", 0.5f, kSmall, kBig);
        const float height = d.number("height", 1.0f, kSmall, kBig);
        // For radius 0.5 and height 1 this is 0.5, with a default rounding of 0.1. The cone may
        // cut the value further to fit its slant.
        const float limit = std::min(radius, height * 0.5f);
        const float rounding = d.number("rounding", limit * 0.2f, 0.0f, limit);
        const int segments = d.integer("segments", 32, 3, 256),
                  rings = d.integer("rings", 16, 2, 128);
        mesh = shape == "cone" ? meshes::cone(radius, height, rounding, segments, rings)
                               : meshes::cylinder(radius, height, rounding, segments, rings);
    } else if (shape == "capsule") {
        const float radius = d.number("radius", 0.5f, kSmall, kBig);
        const float height = d.number("height", 2.0f, kSmall, kBig);
        // Noting the failure does not leave the function: the mesh is still built, so the builder
        // has to cope with such values, and finish() is asked at the end.
        if (height < 2.0f * radius)
            d.fail("height", "a capsule's height must be at least twice its radius");
        mesh = meshes::capsule(radius, height, d.integer("segments", 32, 3, 256),
                               d.integer("rings", 16, 2, 128));
    } else if (shape == "torus") {
        const float radius = d.number("radius", 0.5f, kSmall, kBig);
        const float tube = d.number("tubeRadius", radius * 0.4f, kSmall, kBig);
        if (tube >= radius) d.fail("tubeRadius", "must be smaller than radius");
        mesh = meshes::torus(radius, tube, d.integer("segments", 32, 3, 256),
                             d.integer("sides", 16, 3, 128));
    } else {
        mesh =
            meshes::plane(d.vec2("size", {1, 1}, kSmall, kBig), d.integer("segments", 10, 1, 256));
    }

    if (const auto* list = d.list("blendShapes")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            data::AssetDesc s((*list)[i], where + ", field blendShapes, item " + std::to_string(i));
            const std::string kind = s.choice(
                "kind", "", {"squash", "stretch", "bulge", "twist", "melt", "pour", "flatten"});
            if (!s.has("kind")) s.fail("kind", "a blend shape needs a kind");
            struct KindInfo {
                BlendShapeKind kind;
                float fallback, min, max;
            };
            // Fallback and range of the amount for each kind. The meaning differs, degrees for
            // twist and a share for most others, and squash stops at 0.95 because its formula
            // divides by the root of 1 - amount.
            static const std::map<std::string, KindInfo, std::less<>> kinds = {
                {"squash", {BlendShapeKind::Squash, 0.4f, 0.0f, 0.95f}},
                {"stretch", {BlendShapeKind::Stretch, 0.5f, 0.0f, 10.0f}},
                {"bulge", {BlendShapeKind::Bulge, 0.3f, -1.0f, 5.0f}},
                {"twist", {BlendShapeKind::Twist, 90.0f, -3600.0f, 3600.0f}},
                {"melt", {BlendShapeKind::Melt, 0.6f, 0.0f, 1.0f}},
                {"pour", {BlendShapeKind::Pour, 1.0f, 0.0f, 5.0f}},
                {"flatten", {BlendShapeKind::Flatten, 0.8f, 0.0f, 1.0f}}};
            auto k = kinds.find(kind);
            const float amount = k == kinds.end() ? 0.0f
                                                  : s.number("amount", k->second.fallback,
                                                             k->second.min, k->second.max);
            const std::string name = s.text("name", kind);
            // Must stay ahead of the use of `k` below, which is read there without a test and
            // would be the end iterator for an item without a known kind.
            if (auto st = s.finish(); !st) return Error{st.error()};
            // Lookup by name returns the first match, so a second shape of that name could not be
            // found. Two unnamed shapes of one kind clash here too, because the name falls back to
            // the kind.
            if (mesh->blendShapeIndex(name) >= 0) {
                return Error{where + ", field blendShapes, item " + std::to_string(i) +
                             ", field name: a blend shape called \"" + name + "\" comes earlier"};
            }
            addProceduralBlendShape(*mesh, name, k->second.kind, amount);
        }
    }
    // Comes after the list has been read, so an error in one of the blend shapes is returned
    // before an error in the mesh's own fields.
    if (auto st = d.finish(); !st) return Error{st.error()};
    return mesh;
}

}  // namespace eng
