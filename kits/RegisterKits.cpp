/*
 * Registers the component types of the kits by calling each kit's own registration in turn,
 * gestures first and dependency injection last.
 */
#include "kits/RegisterKits.h"

#include "kits/deform/RegisterDeform.h"
#include "kits/di/Container.h"
#include "kits/gestures/RegisterGestures.h"
#include "kits/paint/RegisterPaint.h"
#include "kits/spline/RegisterSpline.h"

namespace kits {

void registerKits(eng::TypeRegistry& types) {
    gestures::registerGestures(types);
    paint::registerPaint(types);
    deform::registerDeform(types);
    spline::registerSpline(types);
    di::registerDi(types);
}

}  // namespace kits
