// donutScript: the donut makeup slime activity. Seventeen containers, taken in any order, each
// opened and worked with its own tool (a hold button, the needle, a cap that paints, or the
// cream machine it hosts); then the slime is rubbed to its end colour while its glaze fades,
// and the activity panel comes up.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "game/activities/shared/SceneParts.h"

namespace Game::CreamMachineSystem::Controllers {
class CreamMachineCreamController;
}

namespace eng {
class Collider;
}

namespace game {

class donutScript : public eng::Script {
  public:
    static void reflect(eng::Reflect<donutScript>& r);

    // ---- scene: container n is slimeObj[n - 1], its cap capObj[n - 1] ----
    std::vector<eng::Ref<eng::GameObject>> slimeObj;
    std::vector<eng::Ref<eng::GameObject>> capObj;
    /// Hold buttons: [0] containers 1 and 2, [2] container 6, [3] 14 and 16, [4] 10 to 12;
    /// [1] is not used.
    std::vector<eng::Ref<eng::GameObject>> UiBtns;
    /// Camera places: [0] close to the picked container, [1] the overview, [2] the final mix.
    std::vector<eng::Ref<eng::Transform>> camPos;
    /// Work places: container n comes to entry n - 1 (entry 16 gives container 17 its size).
    std::vector<eng::Ref<eng::Transform>> objPos;
    /// Where the needle works.
    eng::Ref<eng::Transform> needlePos;

    // ---- state ----
    bool playB1 = false;
    bool playB6 = false;
    bool playB11 = false;
    bool playB14 = false;
    bool playB7 = false;  ///< the painting cap is held
    bool mixSlime = false;
    /// The container being worked on, 1..17; 0 before the first pick.
    int val = 0;
    /// Finished stages; 18 once the final mix has begun.
    int countObj = 0;
    /// The running hold stage's weight (entry [0]'s for containers 10 to 12).
    float blendVal = 0.0f;
    float blendVal2 = 0.0f;  ///< entry [1]'s weight for containers 10 to 12
    float b7Val = 0.0f;      ///< seconds painted
    float timeVal = 0.0f;    ///< seconds rubbed
    float movePos = 0.0f;    ///< height of objP while rubbing

    // ---- scene: the meshes of each hold stage (blend shape 0 driven) ----
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B1;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B2;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B10;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B11;
    std::vector<eng::Ref<eng::SkinnedMeshRenderer>> B12;
    eng::Ref<eng::SkinnedMeshRenderer> B6;
    eng::Ref<eng::SkinnedMeshRenderer> B14;
    eng::Ref<eng::SkinnedMeshRenderer> B16;

    // ---- scene ----
    /// Collects whatever the containers let go; sinks while the slime is rubbed.
    eng::Ref<eng::GameObject> objP;
    eng::Ref<eng::GameObject> needle;
    /// The holder under the cream machine that the cream containers are set in.
    eng::Ref<eng::GameObject> coneP;
    eng::Ref<eng::GameObject> creamBtn1;
    /// The object carrying the cream machine's CreamMachineCreamController.
    eng::Ref<eng::GameObject> creamController;
    eng::Ref<eng::GameObject> slime;
    eng::Ref<eng::GameObject> activityPanel;

    /// A cream pass has finished and is not acted on yet. Cross-scene state: the cream
    /// machine sets it, this activity clears it.
    static inline bool creamDone = false;

    eng::Ref<eng::AudioSource> slimeS2;
    eng::Ref<eng::AudioSource> popS;
    eng::Ref<eng::AudioSource> squishS;
    eng::Ref<eng::AudioSource> clickS;
    eng::Ref<eng::AudioSource> slimeS;
    std::shared_ptr<eng::Material> slimeEndClr;
    eng::Ref<eng::ParticleSystem> part1;

    /// Pieces a needle stage pops before it ends.
    static constexpr int kNeedlePieces = 300;

    void awake() override;
    void start() override;
    void update() override;

    // ---- called by name, by tween completions and by the scene's buttons ----
    void moveCam();
    void moveCam2();
    void disableCollider();
    void playvib();
    void Obj1Down();
    void Obj1sUp();
    void Obj6Down();
    void Obj6Up();
    void Obj14Down();
    void Obj14Up();
    void Obj11Down();
    void Obj11Up();
    void Obj10Down();
    void Obj10Up();
    void obj7Down();
    void obj7Up();
    /// Opens container `val` as its contents need; `cap` is the one tapped.
    void clickCap(eng::Ref<eng::GameObject> cap);

  private:
    /// Container `val`, or null.
    eng::GameObject* container() const;
    eng::GameObject* meshObject(const std::vector<eng::Ref<eng::SkinnedMeshRenderer>>& list, int i,
                                const char* what) const;
    eng::GameObject* meshObject(const eng::Ref<eng::SkinnedMeshRenderer>& mesh,
                                const char* what) const;
    void sendAway(eng::GameObject* object);
    void stageEnds();

    void touchInput();
    void pick(eng::GameObject& hit, eng::Collider& collider);
    void enableBtn();
    void stageCounted();
    void startHaptics();
    void stopHaptics();

    // Openings and their completion steps.
    void liftCap(eng::GameObject& cap);
    void paintingToolReady();
    void creamCupReady();
    void tiltDone();
    void container17Turned();
    void bringNeedleIn(void (donutScript::*then)());
    void needleReady();
    void needleReadyWithPieces();
    void enableNeedlePieces();

    // The per-frame tool stages.
    bool squeeze(float& weight, float step, float full);
    void stage1();
    void stage6();
    void stage14();
    void stage11();
    void needleStage();
    void paintingStage();
    void creamStage();
    void finalMix();
    void rub();
    void finish();

    /// The cream machine's controller on `creamController`, or null (said once).
    Game::CreamMachineSystem::Controllers::CreamMachineCreamController* cream();

    activity::SceneParts parts_{*this, "donutScript"};
    bool toldNoCream_ = false;
};

}  // namespace game
