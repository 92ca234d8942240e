// BezierSpline: a path of cubic Bézier segments through points authored in the object's local
// space, each with a tangent handle, open or closed. Scripts ask for the world point and
// direction at a normalised position, measured by arc length, so equal steps of the position
// are equal distances along the path.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace kits::spline {

/// One point of a spline: where it passes, and its tangent handle. The curve leaves the point
/// toward `position + tangent` and arrives at it from `position - tangent` (local units).
struct SplinePoint {
    glm::vec3 position{0.0f};
    glm::vec3 tangent{0.0f};
    friend bool operator==(const SplinePoint&, const SplinePoint&) = default;
    static void reflect(eng::Reflect<SplinePoint>& r) {
        r.field("position", &SplinePoint::position).field("tangent", &SplinePoint::tangent);
    }
};

class BezierSpline final : public eng::Component {
  public:
    static void reflect(eng::Reflect<BezierSpline>& r);

    /// Local space; at least two, and not all in one place.
    std::vector<SplinePoint> points;
    /// Closed: a last segment runs from the last point back to the first.
    bool loop = false;

    /// Refuses a spline of no length with one error line; it then answers with its object's
    /// position and no direction.
    void awake() override;

    /// Whether the path has a length to walk.
    bool valid() const;
    /// World length of the path.
    float length() const;
    /// World point at `t` in 0..1 of the length (clamped; a closed path wraps).
    glm::vec3 pointAt(float t) const;
    /// World unit direction of travel at `t`; zero where the curve has none.
    glm::vec3 tangentAt(float t) const;

  private:
    struct Place {
        int segment = 0;
        float u = 0.0f;
    };
    int segments() const;
    void control(int segment, glm::vec3 out[4]) const;
    /// Where `t` falls, by the arc-length table; `valid()` first, which brings the table up to
    /// date (rebuilt when the points, the flag or the object's pose changed since it was built).
    Place place(float t) const;
    void refresh() const;

    static constexpr int kSamples = 32;      ///< per segment, for the arc-length table
    mutable std::vector<float> cumulative_;  ///< world distance at each sample
    mutable std::vector<SplinePoint> builtPoints_;
    mutable bool builtLoop_ = false;
    mutable glm::mat4 builtPose_{0.0f};
};

}  // namespace kits::spline
