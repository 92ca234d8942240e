/*
 * Adds the spline point as a plain record and the spline and walker as components, each under its
 * class name.
 */
#include "kits/spline/RegisterSpline.h"

#include "engine/core/Reflect.h"
#include "kits/spline/BezierSpline.h"
#include "kits/spline/SplineWalker.h"

namespace kits::spline {

void registerSpline(eng::TypeRegistry& types) {
    types.addRecord<SplinePoint>("SplinePoint");
    types.add<BezierSpline, eng::Component>("BezierSpline");
    types.add<SplineWalker, eng::Component>("SplineWalker");
}

}  // namespace kits::spline
