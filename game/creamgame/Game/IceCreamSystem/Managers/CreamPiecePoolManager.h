// CreamPiecePoolManager: hands out cream pieces, an idle one first, else a new one from the
// "CreamPiece" template under the pool; laid pieces stay out for the rest of the level.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "game/creamgame/Game/IceCreamSystem/Base/CreamPiece.h"
#include "game/creamgame/Helpers/GenericSingleton.h"

namespace Game::IceCreamSystem::Managers {

class CreamPiecePoolManager : public Helpers::GenericSingleton<CreamPiecePoolManager> {
  public:
    static void reflect(eng::Reflect<CreamPiecePoolManager>& r);

    static constexpr const char* CREAM_PATH = "CreamPiece";

    std::shared_ptr<eng::Material> _chocolateMaterial;
    std::shared_ptr<eng::Material> _vanillaMaterial;
    std::shared_ptr<eng::Material> _strawberryMaterial;
    std::shared_ptr<eng::Material> _mangoMaterial;
    std::shared_ptr<eng::Material> _blueberryMaterial;
    std::shared_ptr<eng::Material> _bananaMaterial;

    /// Takes the pieces already under the pool (inactive ones too), idles them, loads the
    /// template.
    void Initialize();
    void DeactivateWholePool();
    /// An idle piece (or a new one) of `creamType`, active; null, with one error line for the
    /// pool's life, when there is no template to make one from.
    Base::CreamPiece* GetCreamAvailableCream(Base::CreamType creamType);

    const std::vector<eng::Ref<Base::CreamPiece>>& pieces() const { return _creamPieces; }

  private:
    std::shared_ptr<eng::Material> materialOf(Base::CreamType type);

    std::vector<eng::Ref<Base::CreamPiece>> _creamPieces;
    eng::Ref<eng::GameObject> _creamPiece;
    bool toldNoTemplate_ = false;
    unsigned toldNoMaterial_ = 0;  ///< one bit per flavour already reported
};

}  // namespace Game::IceCreamSystem::Managers
