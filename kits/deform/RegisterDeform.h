// Registration of the deform kit's component types.
#pragma once

namespace eng {
class TypeRegistry;
}

namespace kits::deform {

/// Registers the kit's components; called by kits::registerKits.
void registerDeform(eng::TypeRegistry& types);

}  // namespace kits::deform
