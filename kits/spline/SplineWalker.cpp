/*
 * Advances a position along a spline and writes it to the object's transform. The frame update
 * hands its time step to walk, which turns world speed into a fraction of the path, settles the
 * ends by travel mode, places the object and last tells the listeners. Setting the position from
 * outside just stores it; the object moves at the next walk.
 */
#include "kits/spline/SplineWalker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace kits::spline {

eng::EnumNames<TravelMode> enumNames(TravelMode) {
    return {
        {TravelMode::Once, "once"}, {TravelMode::Loop, "loop"}, {TravelMode::PingPong, "pingPong"}};
}

void SplineWalker::reflect(eng::Reflect<SplineWalker>& r) {
    r.field("spline", &SplineWalker::spline)
        .field("speed", &SplineWalker::speed)
        .field("travelMode", &SplineWalker::travelMode)
        .field("lookForward", &SplineWalker::lookForward)
        .property("normalizedT", &SplineWalker::normalizedT, &SplineWalker::setNormalizedT);
}

void SplineWalker::setNormalizedT(float t) {
    t_ = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    if (t_ < 1.0f) atEnd_ = false;
}

void SplineWalker::update() {
    walk(runtime().time().deltaTime);
}

void SplineWalker::walk(float dt) {
    if (!spline || !spline->valid()) return;
    // World distance over path length: speed 2 for 0.5 s on a path of length 10 adds 0.1 to t_.
    const float step = speed * dt / spline->length();
    if (!std::isfinite(step)) return;
    bool completed = false;
    t_ += step * static_cast<float>(direction_);
    switch (travelMode) {
        case TravelMode::Once:
            if (t_ >= 1.0f) {
                t_ = 1.0f;
                // Resting at 1 passes this test again on later frames; the flag keeps those from
                // completing again.
                completed = !atEnd_;
                atEnd_ = true;
            }
            t_ = std::max(t_, 0.0f);
            break;
        case TravelMode::Loop:
            if (t_ >= 1.0f) {
                t_ -= std::floor(t_);
                completed = true;
            }
            if (t_ < 0.0f) t_ -= std::floor(t_);
            break;
        case TravelMode::PingPong:
            if (t_ >= 1.0f) {
                // Overshoot is reflected, not lost: 1.2 becomes 0.8, heading back.
                t_ = std::max(0.0f, 2.0f - t_);
                direction_ = -1;
                completed = true;
            } else if (t_ <= 0.0f && direction_ < 0) {
                // Needs the backward direction, so a forward walker still standing at 0 completes
                // nothing.
                t_ = std::min(1.0f, -t_);
                direction_ = 1;
                completed = true;
            }
            break;
    }
    place();
    // Comes after placing, so handlers find the object at the point reached.
    if (completed) onPathCompleted.invoke();
}

void SplineWalker::place() {
    eng::Transform& me = transform();
    me.setPosition(spline->pointAt(t_));
    if (!lookForward) return;
    const glm::vec3 ahead = spline->tangentAt(t_) * static_cast<float>(direction_);
    // Straight up or down (or no direction at all) gives no heading: keep the last one.
    const glm::vec3 flat{ahead.x, 0.0f, ahead.z};
    if (glm::length(flat) < 1e-4f) return;
    me.setRotation(eng::lookRotation(ahead));
}

}  // namespace kits::spline
