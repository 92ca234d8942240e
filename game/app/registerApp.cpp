#include "engine/core/Reflect.h"
#include "game/registerGame.h"

namespace game {

void registerApp(eng::TypeRegistry& types) { (void)types; }

}  // namespace game
