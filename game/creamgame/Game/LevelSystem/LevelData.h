// LevelData: one level, an asset at "LevelDatas/LevelN": its number, the picture of the ice
// cream to match, and the flavour each layer must have. Checked whole when it is read.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"
#include "engine/core/Result.h"
#include "engine/render/Texture.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamType.h"

namespace eng::data {
class FileSceneProvider;
}

namespace Game::LevelSystem {

class LevelData : public eng::Asset {
  public:
    static void reflect(eng::Reflect<LevelData>& r);

    int LevelIndex = 0;
    std::shared_ptr<eng::Sprite> LevelImage;
    std::vector<IceCreamSystem::Base::CreamInfo> CreamInfos;

    /// From {"type": "LevelData", "LevelIndex": n, "LevelImage": {sprite}, "CreamInfos":
    /// [{"Layer": 0, "CreamType": "BANANA"}, ...]}; `where` names the file for messages.
    static eng::Result<std::shared_ptr<LevelData>> fromDescription(const nlohmann::json& desc,
                                                                   const std::string& where);
};

/// Teaches the provider to read level assets.
void addLevelAssetLoader(eng::data::FileSceneProvider& provider);

}  // namespace Game::LevelSystem
