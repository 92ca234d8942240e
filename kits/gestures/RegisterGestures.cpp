/*
 * Enters the kit's types in the type registry, each under a name, with components also giving
 * their base type. A base is added before the types that derive from it: GestureTarget, then
 * FingerMover, then DragTranslate and ManualTranslate.
 */
#include "kits/gestures/RegisterGestures.h"

#include "engine/core/Reflect.h"
#include "kits/gestures/DragTranslate.h"
#include "kits/gestures/FingerDown.h"
#include "kits/gestures/FingerUp.h"
#include "kits/gestures/Gestures.h"
#include "kits/gestures/LocalPositionConstraint.h"
#include "kits/gestures/ManualTranslate.h"

namespace kits::gestures {

void registerGestures(eng::TypeRegistry& types) {
    types.add<GestureTarget, eng::Component>("GestureTarget");
    types.add<FingerMover, GestureTarget>("FingerMover");
    types.add<FingerDown, GestureTarget>("FingerDown");
    types.add<FingerUp, GestureTarget>("FingerUp");
    types.add<DragTranslate, FingerMover>("DragTranslate");
    types.add<ManualTranslate, FingerMover>("ManualTranslate");
    // Added as a record, with no component base.
    types.addRecord<AxisRange>("AxisRange");
    types.add<LocalPositionConstraint, eng::Component>("LocalPositionConstraint");
}

}  // namespace kits::gestures
