/*
 * Runs the passes of the cream game from two events of the movement controller. A drop takes a
 * piece from the pool, tweens it from the nozzle to the current point of the path and records its
 * layer and flavour. A completed path goes through UpdateLayer, which scores the recorded pieces
 * and puts the walker on the next layer. Finished then holds isGameOver for a second, which stops
 * both walking and laying, before the next pass opens. Injection must come before Initialize, and
 * the ice cream must have built its CreamSplineManager by then, or no layer is taken.
 */
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineCreamController.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/activities/donut/donutScript.h"
#include "game/creamgame/Game/CreamMachineSystem/Controllers/CreamMachineMovementController.h"
#include "game/creamgame/Game/IceCreamSystem/Managers/CreamPiecePoolManager.h"
#include "game/creamgame/Game/View/Helpers/GameFinishedPopUp.h"
#include "game/creamgame/Game/View/PlayerView.h"
#include "game/creamgame/Helpers/CreamButton.h"

namespace Game::CreamMachineSystem::Controllers {

using IceCreamSystem::Base::CreamInfo;
using IceCreamSystem::Managers::CreamPiecePoolManager;

void CreamMachineCreamController::reflect(eng::Reflect<CreamMachineCreamController>& r) {
    using C = CreamMachineCreamController;
    r.field("mainCounter", &C::mainCounter)
        .field("FinishedPanel", &C::FinishedPanel)
        .field("LowerPanel", &C::LowerPanel)
        .field("isGameOver", &C::isGameOver)
        .field("_playerView", &C::_playerView)
        .field("_levelGenerator", &C::_levelGenerator)
        .field("_gameFinishedPopUp", &C::_gameFinishedPopUp)
        .field("_currentIceCream", &C::_currentIceCream)
        .field("_currentLayer", &C::_currentLayer)
        .field("blend", &C::blend)
        .field("poppingTube", &C::poppingTube)
        .field("_creamMachineMovementController", &C::_creamMachineMovementController)
        .readOnly("_creamPercentageManager",
                  [](const C& c) {
                      // Reads as an empty list until OnInstaller has made the manager.
                      return c._creamPercentageManager ? c._creamPercentageManager->current()
                                                       : std::vector<CreamInfo>{};
                  })
        .field("counter", &C::counter)
        .field("creamBtn1", &C::creamBtn1)
        .method("UpdateLayer", &C::UpdateLayer)
        .routine("Finished", &C::Finished);
}

bool CreamMachineCreamController::inject(kits::di::Injector& injector) {
    return injector.call(*this, &CreamMachineCreamController::OnInstaller);
}

void CreamMachineCreamController::OnInstaller(IceCreamSystem::Base::IceCreamBase& iceBase,
                                              View::PlayerView& playerView,
                                              View::Helpers::GameFinishedPopUp& gameFinishedPopUp) {
    _playerView = &playerView;
    _currentIceCream = &iceBase;
    _gameFinishedPopUp = &gameFinishedPopUp;
    _creamPercentageManager = std::make_unique<Managers::CreamPercentageManager>();
}

void CreamMachineCreamController::Initialize(
    CreamMachineMovementController& creamMachineMovementController) {
    _creamMachineMovementController = &creamMachineMovementController;
    // UpdateLayer below takes layer 0 and leaves _currentLayer at 1. With counter at its default
    // of 1 the test 1 < 1 fails, so starting up scores nothing.
    _currentLayer = 0;
    creamMachineMovementController.onPathCompleted.subscribe(*this, [this] { UpdateLayer(); });
    creamMachineMovementController.OnCreamGenerated.subscribe(
        *this, [this](Flavour type, kits::spline::BezierSpline* bezier, eng::GameObject* nozzle) {
            GeneratedCream(type, bezier, nozzle);
        });
    UpdateLayer();
}

void CreamMachineCreamController::GeneratedCream(Flavour creamType,
                                                 kits::spline::BezierSpline* bezier,
                                                 eng::GameObject* iceCreamFilter) {
    if (isGameOver) return;
    if (blend) {
        // A weight of 100 or more on shape 0 costs one drop: the weight goes back to 0 and this
        // call lays and records nothing.
        if (blend->getBlendShapeWeight(0) >= 100.0f) {
            blend->setBlendShapeWeight(0, 0.0f);
            return;
        }
    } else if (!toldNoBlend_) {
        toldNoBlend_ = true;
        log().error(gameObject().path() +
                    ": the cream controller has no blend mesh; cream is "
                    "laid ungated");
    }
    auto& pool = CreamPiecePoolManager::Instance(runtime());
    IceCreamSystem::Base::CreamPiece* piece = pool.GetCreamAvailableCream(creamType);
    if (piece) {
        eng::Transform& t = piece->transform();
        t.setEulerAngles({-90.0f, 0.0f, 0.0f});
        if (iceCreamFilter) t.setPosition(iceCreamFilter->transform().position());
        auto& tweens = eng::tweens(runtime());
        // The tweens overlap: the piece reaches its size at 0.25 s and its place at 1.5 s, while
        // the turn waits 1 s and ends at 2 s, half a second after landing.
        tweens.scale(t, glm::vec3(0.5f), 0.25f);
        const float at =
            _creamMachineMovementController ? _creamMachineMovementController->normalizedT() : 0.0f;
        if (bezier) {
            tweens.move(t, bezier->pointAt(at), 1.5f);
            // Straight up or down, or no direction: no heading to turn to, so it keeps its own.
            const glm::vec3 along = bezier->tangentAt(at);
            const glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), along);
            if (glm::length(side) > 1e-4f) {
                tweens.rotate(t, eng::lookRotation(along), 1.0f).setDelay(1.0f);
            }
        }
    }
    // Recorded even when the pool gave no piece, so the score counts drops, not visible dabs.
    // UpdateLayer has already moved _currentLayer on, so the layer being laid is one less: 0 while
    // _currentLayer is 1.
    if (_creamPercentageManager)
        _creamPercentageManager->AddCurrent(CreamInfo(_currentLayer - 1, creamType));
}

void CreamMachineCreamController::UpdateLayer() {
    if (!_currentIceCream || !_currentIceCream->CreamSplineManager) return;
    const int layer = _currentLayer;
    ++_currentLayer;
    IceCreamSystem::Base::CreamSpline* next =
        _currentIceCream->CreamSplineManager->GetCreamByLayer(layer);
    // Must follow the increment: at the end of the first pass _currentLayer has just become 2, and
    // counter 1 < 2 is what marks the pass as over.
    CheckLevelStatus();
    // With no further layer the walker keeps its old path and position; the pass has been scored
    // all the same.
    if (next && _creamMachineMovementController) {
        _creamMachineMovementController->setNormalizedT(0.0f);
        _creamMachineMovementController->spline = next->BezierSpline();
    }
}

void CreamMachineCreamController::CheckLevelStatus() {
    if (!(counter < _currentLayer)) return;
    // CalculatePercentage also empties the record, so each pass is scored on its own drops: with
    // one entry per layer, three of four in the wanted flavour give 75.
    const float score = _creamPercentageManager && _currentIceCream->CreamSplineManager
                            ? _creamPercentageManager->CalculatePercentage(
                                  _currentIceCream->CreamSplineManager->GetIceCreamInfos())
                            : 0.0f;
    if (_gameFinishedPopUp) {
        _gameFinishedPopUp->CurrentPercentage = score;
    } else {
        log().error(gameObject().path() +
                    ": the cream controller has no result pop-up for its "
                    "score");
    }
    startCoroutine(Finished());
}

eng::Routine CreamMachineCreamController::Finished() {
    log().info("LoopCompleted");
    isGameOver = true;
    co_await eng::seconds(1.0);
    // Passes 1 to 3 enter here and raise counter to 2, 3 and 4; the fourth finds 4 and leaves
    // isGameOver set, so the machine stays still.
    if (counter <= 3) {
        game::donutScript::creamDone = true;
        ++counter;
        isGameOver = false;
        ::Helpers::CreamButton* button =
            creamBtn1 ? creamBtn1->getComponent<::Helpers::CreamButton>() : nullptr;
        // An object without a CreamButton is hidden all the same; only the release is skipped,
        // with one log line however many passes end.
        if (creamBtn1) creamBtn1->setActive(false);
        if (button) {
            button->OnPointerReleased();
        } else if (!toldNoButton_) {
            toldNoButton_ = true;
            log().error(gameObject().path() +
                        ": the cream controller has no creamBtn1 with a "
                        "CreamButton to release");
        }
    } else {
        isGameOver = true;
    }
}

}  // namespace Game::CreamMachineSystem::Controllers
