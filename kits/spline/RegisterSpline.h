// Registers the spline kit's components.
#pragma once

namespace eng {
class TypeRegistry;
}

namespace kits::spline {

void registerSpline(eng::TypeRegistry& types);

}  // namespace kits::spline
