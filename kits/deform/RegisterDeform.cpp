#include "kits/deform/RegisterDeform.h"

#include "engine/core/Reflect.h"

namespace kits::deform {

void registerDeform(eng::TypeRegistry&) {}

}  // namespace kits::deform
