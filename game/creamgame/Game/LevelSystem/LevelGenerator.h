// LevelGenerator: reads the level number kept in the preferences, loads that level at game
// start and writes its flavours into the ice cream's layers, its picture and its caption.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Script.h"
#include "engine/ui/Graphic.h"
#include "game/creamgame/Game/IceCreamSystem/Base/IceCreamBase.h"
#include "game/creamgame/Game/LevelSystem/LevelData.h"
#include "kits/di/Container.h"

namespace Game::LevelSystem {

class LevelGenerator : public eng::Script, public kits::di::Injectable {
  public:
    static void reflect(eng::Reflect<LevelGenerator>& r);

    /// Raised by nothing in this game; the level view listens.
    eng::Event<std::shared_ptr<LevelData>> OnLevelLoaded;
    static constexpr const char* LEVEL_DATA_PATH = "LevelDatas/";
    static constexpr const char* LEVEL_KEY = "LevelIndex";
    int _levelIndex = 0;
    eng::Ref<eng::Image> matchImage;
    eng::Ref<eng::Text> _levelText;

    /// Takes the stored level: 1 when none is stored (or 0); 1, with an error line, when the
    /// stored value is not a level that has an asset.
    void awake() override;
    bool inject(kits::di::Injector& injector) override;
    void OnInstaller(IceCreamSystem::Base::IceCreamBase& iceCream);
    void Initialize() { GenerateLevel(); }

  private:
    void GenerateLevel();
    static std::string levelPath(int index);

    eng::Ref<IceCreamSystem::Base::IceCreamBase> _iceCreamBase;
};

}  // namespace Game::LevelSystem
