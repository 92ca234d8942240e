/*
 * Reads a level asset from its JSON description and registers that reader with the scene provider
 * under the type name "LevelData". The level and each of its layer entries get their own
 * AssetDesc, which takes the values and collects the faults found on the way. A bad picture or a
 * bad entry ends the read at once, while faults noted on the level itself come out at the last
 * finish().
 */
#include "game/creamgame/Game/LevelSystem/LevelData.h"

#include <nlohmann/json.hpp>

#include "engine/data/AssetDesc.h"
#include "engine/data/FileSceneProvider.h"

namespace Game::LevelSystem {

using IceCreamSystem::Base::CreamInfo;
using IceCreamSystem::Base::CreamType;

void LevelData::reflect(eng::Reflect<LevelData>& r) {
    r.field("LevelIndex", &LevelData::LevelIndex)
        .field("LevelImage", &LevelData::LevelImage)
        .field("CreamInfos", &LevelData::CreamInfos);
}

eng::Result<std::shared_ptr<LevelData>> LevelData::fromDescription(const nlohmann::json& desc,
                                                                   const std::string& where) {
    eng::data::AssetDesc d(desc, where);
    auto level = std::make_shared<LevelData>();
    level->LevelIndex = d.integer("LevelIndex", 0, 1, 1000000);
    // integer() hands back a number even when the key is absent, so presence has to be tested
    // separately.
    if (!d.has("LevelIndex")) d.fail("LevelIndex", "a level needs its number");
    if (const nlohmann::json* picture = d.raw("LevelImage")) {
        auto sprite = eng::textureFromDescription(*picture, where + ", LevelImage", true);
        if (!sprite) return eng::Error{sprite.error()};
        level->LevelImage = std::static_pointer_cast<eng::Sprite>(sprite.value());
    } else {
        d.fail("LevelImage", "a level needs the picture of its ice cream");
    }
    if (const nlohmann::json* infos = d.list("CreamInfos")) {
        for (std::size_t i = 0; i < infos->size(); ++i) {
            // Positions count from 0, so a fault in the second entry is reported under `where`
            // followed by ", CreamInfos 1".
            const std::string at = where + ", CreamInfos " + std::to_string(i);
            eng::data::AssetDesc e((*infos)[i], at);
            CreamInfo info;
            info.Layer = e.integer("Layer", 0, 0, 1000);
            if (!e.has("Layer")) e.fail("Layer", "each entry names its layer");
            const std::string flavour = e.choice(
                "CreamType", "",
                {"CHOCOLATE", "VANILLA", "STRAWBERRY", "BANANA", "MANGO", "BLUEBERRY", "NONE"});
            if (!e.has("CreamType")) e.fail("CreamType", "each entry names its flavour");
            // The text becomes an enum value by comparison with the enum's own names; a text equal
            // to none of them leaves info.CreamType at its default.
            for (const auto& [value, text] : enumNames(CreamType{})) {
                if (text == flavour) info.CreamType = value;
            }
            // The entry is checked before it is kept: the first faulty one fails the whole level,
            // and later entries are not read.
            if (auto st = e.finish(); !st) return eng::Error{st.error()};
            // Entries keep their file order and repeated layers are not merged, so the order
            // matters to whoever applies them one after another.
            level->CreamInfos.push_back(info);
        }
    } else if (!d.has("CreamInfos")) {
        d.fail("CreamInfos", "a level needs the flavour of each layer");
    }
    // fail() does not stop the read by itself; a missing number, picture or list noted above
    // becomes an error here.
    if (auto st = d.finish(); !st) return eng::Error{st.error()};
    return level;
}

void addLevelAssetLoader(eng::data::FileSceneProvider& provider) {
    provider.addAssetLoader(
        "LevelData",
        [](const nlohmann::json& desc,
           const std::string& where) -> eng::Result<std::shared_ptr<eng::Asset>> {
            auto made = LevelData::fromDescription(desc, where);
            if (!made) return eng::Error{made.error()};
            return std::shared_ptr<eng::Asset>(std::move(made.value()));
        });
}

}  // namespace Game::LevelSystem
