// The one registration entry of the kits' component types (gestures, painting, deformation),
// called after the engine's modules and before the game.
#pragma once

namespace eng {
class TypeRegistry;
}

namespace kits {

void registerKits(eng::TypeRegistry& types);

}  // namespace kits
