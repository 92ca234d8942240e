#include "kits/gestures/RegisterGestures.h"

#include "engine/core/Reflect.h"

namespace kits::gestures {

void registerGestures(eng::TypeRegistry&) {}

}  // namespace kits::gestures
