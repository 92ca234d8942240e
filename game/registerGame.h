// The game's one registration entry: every script type of every folder of game/, in an order
// where bases come before the types built on them.
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void registerGame(eng::TypeRegistry& types);

// One per folder; each lives beside the scripts it registers.
void registerApp(eng::TypeRegistry& types);
void registerActivitiesShared(eng::TypeRegistry& types);
void registerRollSlime(eng::TypeRegistry& types);
void registerFruitSlime(eng::TypeRegistry& types);
void registerMacaron(eng::TypeRegistry& types);
void registerDonut(eng::TypeRegistry& types);
void registerMask(eng::TypeRegistry& types);

}  // namespace game
