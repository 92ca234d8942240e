#include "kits/RegisterKits.h"

#include "kits/deform/RegisterDeform.h"
#include "kits/gestures/RegisterGestures.h"
#include "kits/paint/RegisterPaint.h"

namespace kits {

void registerKits(eng::TypeRegistry& types) {
    gestures::registerGestures(types);
    paint::registerPaint(types);
    deform::registerDeform(types);
}

}  // namespace kits
