// Registration of the gestures kit's component types.
#pragma once

namespace eng {
class TypeRegistry;
}

namespace kits::gestures {

/// Registers the kit's components; called by kits::registerKits.
void registerGestures(eng::TypeRegistry& types);

}  // namespace kits::gestures
