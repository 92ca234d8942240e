/*
 * Hands out cream pieces, reusing free ones before it copies the template. Initialize gathers the
 * pieces already under the pool, frees them all and loads the template; GetCreamAvailableCream
 * then takes the first free piece or makes one, gives it flavour and material, and activates it.
 * IsActive on the piece is the mark of being in use, and the pool itself clears it only through
 * DeactivateWholePool, so the list grows whenever a request finds no free piece.
 */
#include "game/creamgame/Game/IceCreamSystem/Managers/CreamPiecePoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"

namespace Game::IceCreamSystem::Managers {

using Base::CreamPiece;
using Base::CreamType;

void CreamPiecePoolManager::reflect(eng::Reflect<CreamPiecePoolManager>& r) {
    r.staticField("instance", &instance)
        .field("_chocolateMaterial", &CreamPiecePoolManager::_chocolateMaterial)
        .field("_vanillaMaterial", &CreamPiecePoolManager::_vanillaMaterial)
        .field("_strawberryMaterial", &CreamPiecePoolManager::_strawberryMaterial)
        .field("_mangoMaterial", &CreamPiecePoolManager::_mangoMaterial)
        .field("_blueberryMaterial", &CreamPiecePoolManager::_blueberryMaterial)
        .field("_bananaMaterial", &CreamPiecePoolManager::_bananaMaterial)
        .field("_creamPieces", &CreamPiecePoolManager::_creamPieces)
        .field("_creamPiece", &CreamPiecePoolManager::_creamPiece)
        .readOnly("activePieces", [](const CreamPiecePoolManager& p) {
            int n = 0;
            // An empty reference adds 0.
            for (const auto& piece : p._creamPieces) n += piece && piece->IsActive;
            return n;
        });
}

void CreamPiecePoolManager::Initialize() {
    _creamPieces.clear();
    for (CreamPiece* p : gameObject().getComponentsInChildren<CreamPiece>(true)) {
        _creamPieces.emplace_back(*p);
    }
    // Pieces left marked as in use would otherwise be passed over by GetCreamAvailableCream.
    DeactivateWholePool();
    eng::GameObject* made = runtime().resources().loadPrefab(CREAM_PATH);
    // A failed load is not reported here; the error comes with the first request that finds no
    // free piece.
    _creamPiece = made ? eng::Ref<eng::GameObject>(*made) : eng::Ref<eng::GameObject>();
}

void CreamPiecePoolManager::DeactivateWholePool() {
    for (const auto& p : _creamPieces) {
        if (!p) continue;
        p->Deactivate();
        p->CreamType = CreamType::NONE;
    }
}

std::shared_ptr<eng::Material> CreamPiecePoolManager::materialOf(CreamType type) {
    const std::pair<CreamType, std::shared_ptr<eng::Material>*> table[] = {
        {CreamType::CHOCOLATE, &_chocolateMaterial},   {CreamType::VANILLA, &_vanillaMaterial},
        {CreamType::STRAWBERRY, &_strawberryMaterial}, {CreamType::BANANA, &_bananaMaterial},
        {CreamType::MANGO, &_mangoMaterial},           {CreamType::BLUEBERRY, &_blueberryMaterial},
    };
    for (const auto& [flavour, slot] : table) {
        if (flavour != type) continue;
        if (*slot) return *slot;
        // One bit per flavour, so each missing material is logged once: BANANA, 4, uses 1 << 4 =
        // 16.
        const unsigned bit = 1u << static_cast<unsigned>(type);
        if (!(toldNoMaterial_ & bit)) {
            toldNoMaterial_ |= bit;
            log().error(gameObject().path() + ": CreamPiecePoolManager has no material for " +
                        Base::nameOf(type) + "; its pieces keep the template's look");
        }
        return nullptr;
    }
    return nullptr;  // NONE and unknown values change nothing
}

// Null means that no piece was free and none could be made, so the caller must check for it.
CreamPiece* CreamPiecePoolManager::GetCreamAvailableCream(CreamType creamType) {
    CreamPiece* piece = nullptr;
    for (const auto& p : _creamPieces) {
        if (p && !p->IsActive) {
            piece = p.get();
            break;
        }
    }
    if (!piece) {
        if (!_creamPiece) {
            // toldNoTemplate_ is shared with the missing-component case below, so a pool logs just
            // one of the two errors.
            if (!toldNoTemplate_) {
                toldNoTemplate_ = true;
                log().error(gameObject().path() + ": CreamPiecePoolManager has no \"" +
                            std::string(CREAM_PATH) + "\" template; no cream is laid");
            }
            return nullptr;
        }
        eng::GameObject* made = runtime().instantiate(*_creamPiece, &transform());
        piece = made ? made->getComponent<CreamPiece>() : nullptr;
        if (!piece) {
            // Destroying the useless copy keeps failed requests from leaving an object behind each
            // time.
            if (made) runtime().destroy(*made);
            if (!toldNoTemplate_) {
                toldNoTemplate_ = true;
                log().error(gameObject().path() + ": the \"" + std::string(CREAM_PATH) +
                            "\" template has no CreamPiece; no cream is laid");
            }
            return nullptr;
        }
        _creamPieces.emplace_back(*piece);
    }
    // Flavour and material come before Activate, so the piece is already set up when its object
    // becomes active.
    piece->CreamType = creamType;
    if (auto m = materialOf(creamType)) {
        if (auto* r = piece->gameObject().getComponentInChildren<eng::MeshRenderer>(true)) {
            r->setSharedMaterial(m);
        }
    }
    piece->Activate();
    return piece;
}

}  // namespace Game::IceCreamSystem::Managers
