// The game's one registration entry: every script type of every folder of game/, in an order
// where bases come before the types built on them.
#pragma once

namespace eng {
class TypeRegistry;
namespace data {
class FileSceneProvider;
}
}  // namespace eng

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
void registerCreamGame(eng::TypeRegistry& types);
void registerDemo(eng::TypeRegistry& types);

/// Readers of the game's own asset types (the cream game's levels).
void addGameAssetLoaders(eng::data::FileSceneProvider& provider);

}  // namespace game
