// SplineWalker: moves its object along a BezierSpline at a speed in spline distance units per
// second, facing the way it goes, and says when it reaches an end. A base for scripts that
// drive along a path (the cream machine); on its own it walks every frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "kits/spline/BezierSpline.h"

namespace kits::spline {

/// What a walker does at an end: stop there, start over from the start, or turn back.
enum class TravelMode { Once, Loop, PingPong };
eng::EnumNames<TravelMode> enumNames(TravelMode);

class SplineWalker : public eng::Component {
  public:
    static void reflect(eng::Reflect<SplineWalker>& r);

    eng::Ref<BezierSpline> spline;
    /// World units along the path per second.
    float speed = 1.0f;
    TravelMode travelMode = TravelMode::Once;
    /// Turns the object to face along the path (kept as it is where the path goes straight
    /// up or down, or has no direction).
    bool lookForward = true;

    /// Where it is along the path, 0 at the start and 1 at the end.
    float normalizedT() const { return t_; }
    /// Kept in 0..1; a walker set back from its end may complete it again.
    void setNormalizedT(float t);
    /// 1 walking forward, -1 walking back (ping-pong).
    int direction() const { return direction_; }

    /// Once at each end reached.
    eng::Event<> onPathCompleted;

    void update() override;
    /// The per-frame step: advances by speed × `dt` along the path, completes an end at most
    /// once a frame, and puts the object at the point reached.
    void walk(float dt);

  private:
    void place();

    float t_ = 0.0f;
    int direction_ = 1;
    bool atEnd_ = false;  ///< a once walker that completed stays quiet until moved back
};

}  // namespace kits::spline
