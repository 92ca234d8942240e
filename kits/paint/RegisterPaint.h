// Registration of the paint kit's component types.
#pragma once

namespace eng {
class TypeRegistry;
}

namespace kits::paint {

/// Registers the kit's components; called by kits::registerKits.
void registerPaint(eng::TypeRegistry& types);

}  // namespace kits::paint
