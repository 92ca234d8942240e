#include "kits/paint/RegisterPaint.h"

#include "engine/core/Reflect.h"

namespace kits::paint {

void registerPaint(eng::TypeRegistry&) {}

}  // namespace kits::paint
