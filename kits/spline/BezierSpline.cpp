/*
 * Walks a chain of cubic curves at even speed: t is a share of the world length, not a curve
 * parameter. refresh() samples the curves into a table of running lengths and keeps it until the
 * points, the loop flag or the pose change. pointAt and tangentAt call valid(), which brings the
 * table up to date, then place() turns t into a segment and its parameter u, and the curve or its
 * derivative is evaluated there.
 */
#include "kits/spline/BezierSpline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"

namespace kits::spline {

void BezierSpline::reflect(eng::Reflect<BezierSpline>& r) {
    r.field("points", &BezierSpline::points)
        .field("loop", &BezierSpline::loop)
        .readOnly("length", &BezierSpline::length);
}

namespace {

// Serves both as the shortest path that counts as valid and as the shortest tangent that gets
// normalised.
constexpr float kNoLength = 1e-6f;

glm::vec3 bezier(const glm::vec3 c[4], float u) {
    const float v = 1.0f - u;
    return v * v * v * c[0] + 3.0f * v * v * u * c[1] + 3.0f * v * u * u * c[2] + u * u * u * c[3];
}

glm::vec3 derivative(const glm::vec3 c[4], float u) {
    const float v = 1.0f - u;
    return 3.0f * v * v * (c[1] - c[0]) + 6.0f * v * u * (c[2] - c[1]) +
           3.0f * u * u * (c[3] - c[2]);
}

}  // namespace

void BezierSpline::awake() {
    if (valid()) return;
    runtime().log().error("BezierSpline on " + eng::printable(gameObject().path()) +
                          ": the path has no length (it needs two points apart); it is not "
                          "walked");
}

// Four points make three segments, or four when looped, the last one running back to the first
// point.
int BezierSpline::segments() const {
    const int n = static_cast<int>(points.size());
    if (n < 2) return 0;
    return loop ? n : n - 1;
}

// The one tangent is added on leaving a point and subtracted on arriving, so the handles on both
// sides lie in line and the path has no corner there. The modulo closes a loop; the segment must
// be below segments().
void BezierSpline::control(int segment, glm::vec3 out[4]) const {
    const auto& a = points[static_cast<std::size_t>(segment)];
    const auto& b = points[static_cast<std::size_t>((segment + 1) % points.size())];
    out[0] = a.position;
    out[1] = a.position + a.tangent;
    out[2] = b.position - b.tangent;
    out[3] = b.position;
}

void BezierSpline::refresh() const {
    const glm::mat4& pose = transform().localToWorldMatrix();
    // Compares by value because the points and the loop flag are public and can change without
    // notice.
    if (!cumulative_.empty() && builtPoints_ == points && builtLoop_ == loop &&
        builtPose_ == pose) {
        return;
    }
    builtPoints_ = points;
    builtLoop_ = loop;
    builtPose_ = pose;
    // Entry 0 is the start, then each segment adds kSamples entries, so entry s * kSamples is the
    // length at which segment s begins.
    cumulative_.assign(1, 0.0f);
    const int n = segments();
    glm::vec3 c[4];
    for (int s = 0; s < n; ++s) {
        control(s, c);
        glm::vec3 last = glm::vec3(pose * glm::vec4(c[0], 1.0f));
        for (int i = 1; i <= kSamples; ++i) {
            const glm::vec3 p = glm::vec3(pose * glm::vec4(bezier(c, float(i) / kSamples), 1.0f));
            cumulative_.push_back(cumulative_.back() + glm::length(p - last));
            last = p;
        }
    }
}

float BezierSpline::length() const {
    if (segments() == 0) return 0.0f;
    refresh();
    return cumulative_.back();
}

bool BezierSpline::valid() const {
    const float l = length();
    return std::isfinite(l) && l > kNoLength;
}

// Needs a fresh table with a positive total, which its callers get by testing valid() first.
BezierSpline::Place BezierSpline::place(float t) const {
    const float total = cumulative_.back();
    if (!std::isfinite(t)) t = 0.0f;
    if (loop) {
        // Wraps both ways: 1.25 becomes 0.25 and -0.25 becomes 0.75.
        t -= std::floor(t);
    } else {
        t = std::clamp(t, 0.0f, 1.0f);
    }
    const float d = t * total;
    // The first sample at or past the distance, and the share of the way from the one before.
    const auto it = std::lower_bound(cumulative_.begin() + 1, cumulative_.end(), d);
    // The search starts at entry 1, so there is an entry before; the cap covers a distance rounded
    // past the total.
    const std::size_t i = std::min<std::size_t>(it - cumulative_.begin(), cumulative_.size() - 1);
    const float before = cumulative_[i - 1], after = cumulative_[i];
    const float share = after > before ? (d - before) / (after - before) : 0.0f;
    const int sample = static_cast<int>(i) - 1;  // samples are counted from 0 in each segment
    Place p;
    // Sample kSamples is the first of segment 1, with lo = 0.
    p.segment = std::min(sample / kSamples, segments() - 1);
    float lo = float(sample % kSamples) / kSamples, hi = lo + 1.0f / kSamples;
    // Within the sample the curve's speed still varies: find the u whose chord from the
    // sample's start is the distance left, by halving (a chord this short is its arc).
    glm::vec3 c[4];
    control(p.segment, c);
    const glm::mat4& pose = builtPose_;
    const glm::vec3 start = glm::vec3(pose * glm::vec4(bezier(c, lo), 1.0f));
    const float left = d - before;
    // Twelve halvings narrow the sample to 1/4096 of its width. A share of 0 or 1 needs no search
    // and takes the sample's end as it is.
    for (int k = 0; k < 12 && share > 0.0f && share < 1.0f; ++k) {
        const float mid = 0.5f * (lo + hi);
        const glm::vec3 at = glm::vec3(pose * glm::vec4(bezier(c, mid), 1.0f));
        (glm::length(at - start) < left ? lo : hi) = mid;
    }
    p.u = share <= 0.0f ? lo : share >= 1.0f ? hi : 0.5f * (lo + hi);
    p.u = std::clamp(p.u, 0.0f, 1.0f);
    return p;
}

glm::vec3 BezierSpline::pointAt(float t) const {
    if (!valid()) return transform().position();
    const Place p = place(t);
    glm::vec3 c[4];
    control(p.segment, c);
    return transform().transformPoint(bezier(c, p.u));
}

glm::vec3 BezierSpline::tangentAt(float t) const {
    if (!valid()) return glm::vec3(0.0f);
    const Place p = place(t);
    glm::vec3 c[4];
    control(p.segment, c);
    const glm::vec3 local = derivative(c, p.u);
    // The zero fourth component keeps the object's position out of a direction.
    const glm::vec3 world = glm::vec3(transform().localToWorldMatrix() * glm::vec4(local, 0.0f));
    const float len = glm::length(world);
    // A point with a zero tangent has no derivative there, so t = 0 on such an open path returns
    // the zero vector, and callers must allow for it.
    return std::isfinite(len) && len > kNoLength ? world / len : glm::vec3(0.0f);
}

}  // namespace kits::spline
